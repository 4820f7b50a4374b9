#include "job_plan.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "cli/source_list.h"
#include "jobs/folder_walk.h"
#include "persistence/target_path.h"
#include "platform/file_system.h"
#include "platform/path_style.h"
#include "platform/text_path.h"

namespace korvane {
namespace {

int UsageError(std::ostream& err, const std::string& message) {
  err << "korvane-convert: " << message << "\n";
  return kExitUsage;
}

// A folder named on the command line as the folder rule wants it: a full path without a final
// separator (the root stays "/").
std::string FolderText(const std::string& folder, PathStyle style) {
  std::string text = AbsolutePath(folder, style);
  while (text.size() > 1 && EndsWithSeparator(text, style)) text.pop_back();
  return text;
}

std::optional<int> PutFolder(const std::optional<std::string>& given, const char* option,
                             PathStyle style, std::string& text, std::ostream& err) {
  if (!given) return std::nullopt;
  text = FolderText(*given, style);
  // The record holds 255 bytes; a cut folder would silently put targets elsewhere.
  if (CutToFieldLength(text).size() != text.size()) {
    return UsageError(err, std::string(option) + " is longer than " +
                               std::to_string(kSettingsTextCapacity) + " bytes: " + text);
  }
  return std::nullopt;
}

// With --shard, whether a job belongs to this run's shard by the key of its target.
bool InThisShard(const ConvertOptions& options, std::string_view key) {
  return !options.shard || InShard(*options.shard, key);
}

std::optional<int> PlanList(const ConvertOptions& options, FileSystem& fs, JobPlan& plan,
                            std::ostream& err) {
  plan.from_list = true;
  plan.list_file = AbsolutePath(options.list_file, fs.Style());
  const int code = LoadJobList(fs, plan.list_file, plan.rows);
  if (code != kJobListOk) {
    plan.rows.clear();
    return UsageError(err, JobListLoadErrorText(plan.list_file, code));
  }
  for (std::size_t i = 0; i < plan.rows.size(); ++i) {
    const JobRow& row = plan.rows[i];
    if (!row.marked || !InThisShard(options, row.target)) continue;
    plan.jobs.push_back({row.source, row.target, static_cast<int>(i) + 1});
  }
  return std::nullopt;
}

// The jobs of the SOURCE arguments and the listed sources under the folder rule, each with the
// place among all files found as its row. A job's shard key is its target below the target
// folder (folder, mirror); for beside, its target below the SOURCE folder it was found in, or
// for a SOURCE file its target as the SOURCE was spelled. So every node picks the same jobs
// wherever it mounts the tree, as long as the sources are named from the same place.
class RulePlanner {
 public:
  RulePlanner(const ConvertOptions& options, const SettingsRecord& settings, FileSystem& fs,
              const std::atomic<bool>& interrupted, JobPlan& plan, std::ostream& err)
      : options_(options), settings_(settings), fs_(fs), interrupted_(interrupted), plan_(plan),
        err_(err) {
    const TargetMode mode = settings.TargetFolderMode();
    if (mode == target_mode::kIntoFolder || mode == target_mode::kMirrorTree) {
      target_root_ = settings.TargetFolder();
    }
  }

  // False when the run was interrupted.
  bool AddSource(std::string_view given) {
    if (interrupted_) return false;
    const std::string source = AbsolutePath(std::string(given), fs_.Style());
    std::vector<FolderEntry> entries;
    // Anything that cannot be listed as a folder is a file; one that does not exist fails in
    // its job like any other unreadable source.
    if (!fs_.ListFolder(source, entries)) {
      const std::string target = DeriveTargetPath(settings_, source, fs_.Style());
      if (!target_root_.empty()) {
        Add(source, target, ShardKey(target, target_root_));
      } else {
        const std::filesystem::path spelled = std::filesystem::path(given).lexically_normal();
        Add(source, target, ReplaceExtension(spelled.string(), ".dxf", fs_.Style()));
      }
      return true;
    }
    const std::size_t before = found_;
    const std::string& root = target_root_.empty() ? source : target_root_;
    WalkFmcFiles(
        fs_, source,
        [&](const std::string& path) {
          const std::string target = DeriveTargetPath(settings_, path, fs_.Style());
          Add(path, target, ShardKey(target, root));
        },
        [&] { return !interrupted_.load(); });
    if (interrupted_) return false;
    if (found_ == before && !options_.quiet) {
      err_ << "korvane-convert: no FMC file below " << source << "\n";
    }
    return true;
  }

 private:
  // Every job found counts for the rows; only those of this run's shard are kept.
  void Add(const std::string& source, const std::string& target, std::string_view key) {
    const int row = static_cast<int>(++found_);
    if (InThisShard(options_, key)) plan_.jobs.push_back({source, target, row});
  }

  const ConvertOptions& options_;
  const SettingsRecord& settings_;
  FileSystem& fs_;
  const std::atomic<bool>& interrupted_;
  JobPlan& plan_;
  std::ostream& err_;
  std::string target_root_;
  std::size_t found_ = 0;
};

}  // namespace

std::string AbsolutePath(const std::string& path, PathStyle style) {
  if (style != NativePathStyle()) {
    std::string text = TextFromPath(PathFromText(path).lexically_normal());
    std::replace(text.begin(), text.end(), '\\', PathSeparator(style));
    return text;
  }
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(PathFromText(path), ignored);
  return absolute.empty() ? path : TextFromPath(absolute.lexically_normal());
}

std::optional<int> ResolveTargetRule(const ConvertOptions& options, FileSystem& fs,
                                     SettingsRecord& settings, std::ostream& err) {
  settings = DefaultSettings();
  if (!options.settings_file.empty()) {
    const std::string file = AbsolutePath(options.settings_file, fs.Style());
    if (!fs.CanOpenForReading(file))
      return UsageError(err, "cannot read the settings file " + file);
    ReadSettings(fs, file, settings);
  }
  if (options.target_mode) settings.SetTargetFolderMode(*options.target_mode);

  std::string folder;
  if (auto status = PutFolder(options.target_dir, "--target-dir", fs.Style(), folder, err))
    return status;
  if (options.target_dir) settings.SetTargetFolder(folder);
  if (auto status = PutFolder(options.source_dir, "--source-dir", fs.Style(), folder, err))
    return status;
  if (options.source_dir) settings.SetSourceFolder(folder);

  const TargetMode mode = settings.TargetFolderMode();
  const bool uses_target_dir = mode == target_mode::kIntoFolder || mode == target_mode::kMirrorTree;
  if (options.target_dir && !uses_target_dir) {
    return UsageError(err, "--target-dir needs --target-mode folder or mirror");
  }
  if (options.source_dir && mode != target_mode::kMirrorTree) {
    return UsageError(err, "--source-dir needs --target-mode mirror");
  }
  // An empty target folder would put every target into the root folder.
  if (uses_target_dir && settings.TargetFolder().empty()) {
    return UsageError(err, "--target-mode folder and mirror need a target folder (--target-dir)");
  }
  return std::nullopt;
}

std::optional<int> PlanJobs(const ConvertOptions& options, std::string_view listed_sources,
                            FileSystem& fs, const std::atomic<bool>& interrupted, JobPlan& plan,
                            std::ostream& err) {
  plan = JobPlan{};
  if (!options.list_file.empty()) return PlanList(options, fs, plan, err);

  SettingsRecord settings;
  if (!options.output.empty()) {
    const std::string source = AbsolutePath(options.sources.front(), fs.Style());
    std::vector<FolderEntry> entries;
    if (fs.ListFolder(source, entries))
      return UsageError(err, "-o/--output needs a SOURCE file, not a folder");
    std::string target = AbsolutePath(options.output, fs.Style());
    if (InThisShard(options, FileNamePart(target, fs.Style())))
      plan.jobs.push_back({source, std::move(target), 1});
    return std::nullopt;
  }
  if (auto status = ResolveTargetRule(options, fs, settings, err)) return status;

  RulePlanner planner(options, settings, fs, interrupted, plan, err);
  for (const std::string& given : options.sources) {
    if (!planner.AddSource(given)) return kExitInterrupted;
  }
  bool going = true;
  ForEachListedSource(listed_sources, options.null_separated, [&](std::string_view given) {
    if (going) going = planner.AddSource(given);
  });
  if (!going) return kExitInterrupted;
  return std::nullopt;
}

}  // namespace korvane
