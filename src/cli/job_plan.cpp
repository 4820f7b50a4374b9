#include "job_plan.h"

#include <filesystem>
#include <ostream>

#include "jobs/folder_walk.h"
#include "persistence/target_path.h"
#include "platform/file_system.h"
#include "platform/path_style.h"

namespace korvane {
namespace {

int UsageError(std::ostream& err, const std::string& message) {
  err << "korvane-convert: " << message << "\n";
  return kExitUsage;
}

// A folder named on the command line as the folder rule wants it: a full path without a final
// separator (the root stays "/").
std::string FolderText(const std::string& folder) {
  std::string text = AbsolutePath(folder);
  while (text.size() > 1 && EndsWithSeparator(text)) text.pop_back();
  return text;
}

std::optional<int> PutFolder(const std::optional<std::string>& given, const char* option,
                             std::string& text, std::ostream& err) {
  if (!given) return std::nullopt;
  text = FolderText(*given);
  // The record holds 255 bytes; a cut folder would silently put targets elsewhere.
  if (CutToFieldLength(text).size() != text.size()) {
    return UsageError(err, std::string(option) + " is longer than " +
                               std::to_string(kSettingsTextCapacity) + " bytes: " + text);
  }
  return std::nullopt;
}

std::optional<int> PlanList(const ConvertOptions& options, FileSystem& fs, JobPlan& plan,
                            std::ostream& err) {
  plan.from_list = true;
  plan.list_file = AbsolutePath(options.list_file);
  const int code = LoadJobList(fs, plan.list_file, plan.rows);
  if (code != kJobListOk) {
    plan.rows.clear();
    return UsageError(err, JobListLoadErrorText(plan.list_file, code));
  }
  for (std::size_t i = 0; i < plan.rows.size(); ++i) {
    const JobListRow& row = plan.rows[i];
    if (row.marked != "M") continue;
    plan.jobs.push_back({row.source, row.target, static_cast<int>(i) + 1});
  }
  return std::nullopt;
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return absolute.empty() ? path : absolute.lexically_normal().string();
}

std::optional<int> ResolveTargetRule(const ConvertOptions& options, FileSystem& fs,
                                     SettingsRecord& settings, std::ostream& err) {
  settings = DefaultSettings();
  if (!options.settings_file.empty()) {
    const std::string file = AbsolutePath(options.settings_file);
    if (!fs.CanOpenForReading(file)) return UsageError(err, "cannot read the settings file " + file);
    ReadSettings(fs, file, settings);
  }
  if (options.target_mode) settings.SetTargetFolderMode(*options.target_mode);

  std::string folder;
  if (auto status = PutFolder(options.target_dir, "--target-dir", folder, err)) return status;
  if (options.target_dir) settings.SetTargetFolder(folder);
  if (auto status = PutFolder(options.source_dir, "--source-dir", folder, err)) return status;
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

std::optional<int> PlanJobs(const ConvertOptions& options, FileSystem& fs,
                            const std::atomic<bool>& interrupted, JobPlan& plan,
                            std::ostream& err) {
  plan = JobPlan{};
  if (!options.list_file.empty()) return PlanList(options, fs, plan, err);

  SettingsRecord settings;
  if (!options.output.empty()) {
    const std::string source = AbsolutePath(options.sources.front());
    std::vector<FolderEntry> entries;
    if (fs.ListFolder(source, entries)) return UsageError(err, "-o/--output needs a SOURCE file, not a folder");
    plan.jobs.push_back({source, AbsolutePath(options.output), 1});
    return std::nullopt;
  }
  if (auto status = ResolveTargetRule(options, fs, settings, err)) return status;

  const auto add = [&](const std::string& source) {
    const int row = static_cast<int>(plan.jobs.size()) + 1;
    plan.jobs.push_back({source, DeriveTargetPath(settings, source), row});
  };
  for (const std::string& given : options.sources) {
    const std::string source = AbsolutePath(given);
    std::vector<FolderEntry> entries;
    // Anything that cannot be listed as a folder is a file; one that does not exist fails in
    // its job like any other unreadable source.
    if (!fs.ListFolder(source, entries)) {
      add(source);
      continue;
    }
    const std::size_t before = plan.jobs.size();
    WalkFmcFiles(fs, source, add, [&] { return !interrupted.load(); });
    if (interrupted) return kExitInterrupted;
    if (plan.jobs.size() == before && !options.quiet) {
      err << "korvane-convert: no FMC file below " << source << "\n";
    }
  }
  return std::nullopt;
}

}  // namespace korvane
