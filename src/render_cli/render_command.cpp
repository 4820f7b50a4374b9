/*
 * Runs the command from arguments to exit status. The options are parsed, the process is prepared,
 * the sources become a list of jobs, and worker threads render them while the calling thread
 * reports the outcomes in job order. The interrupt flag is looked at during planning, before each
 * job starts and once more for the exit status. Outcomes are shared between the threads under one
 * mutex; the reporter is used by the calling thread alone and needs no lock.
 */
#include "render_command.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>

#include "cli/job_plan.h"
#include "jobs/folder_walk.h"
#include "persistence/target_path.h"
#include "platform/file_system.h"
#include "platform/path_style.h"
#include "platform/usable_cores.h"

namespace korvane {
namespace {

// A thumbnail's source: more than this is no drawing a file manager should wait for.
constexpr std::size_t kThumbnailBytes = 64u << 20;
constexpr int kThumbnailEntities = 2'000'000;

// Takes the place of a null flag, so the code below can hold a plain reference. It is static and
// outlives the worker threads.
const std::atomic<bool> kNeverInterrupted{false};

int UsageError(std::ostream& err, const std::string& message) {
  err << "korvane-render: " << message << "\n";
  return kExitUsage;
}

// The target rule of korvane-convert, checked as there; its messages carry this program's name.
std::optional<int> TargetRule(const RenderOptions& options, FileSystem& fs,
                              SettingsRecord& settings, std::ostream& err) {
  // Just these three options take part; the other fields of the rule keep their defaults.
  ConvertOptions rule;
  rule.target_mode = options.target_mode;
  rule.target_dir = options.target_dir;
  rule.source_dir = options.source_dir;
  std::ostringstream messages;
  const std::optional<int> status = ResolveTargetRule(rule, fs, settings, messages);
  std::string text = messages.str();
  // The searched text is 16 characters long. The search resumes at the start of the replacement,
  // which cannot match again, so the loop ends.
  for (std::size_t at = 0; (at = text.find("korvane-convert:", at)) != std::string::npos;) {
    text.replace(at, 16, "korvane-render:");
  }
  err << text;
  return status;
}

const char* StatusName(RenderStatus status) {
  switch (status) {
    case RenderStatus::Rendered:
      return "rendered";
    case RenderStatus::Skipped:
      return "skipped";
    case RenderStatus::Failed:
      return "failed";
  }
  return "failed";
}

// An indent of -1 keeps each value on one line, so the output can be read line by line. Paths may
// hold bytes that are not UTF-8; the replace handler substitutes them where dump would otherwise
// throw.
void PrintJson(std::ostream& out, const nlohmann::ordered_json& value) {
  out << value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

struct Counts {
  std::size_t rendered = 0, skipped = 0, failed = 0;
};

class Reporter {
 public:
  Reporter(const RenderOptions& options, std::ostream& out, std::ostream& err)
      : options_(options), out_(out), err_(err) {}

  // Counting comes before the quiet test, so the summary includes outcomes that were not printed.
  // In text form a failure has no line on out, just the reason on err.
  void Job(const RenderJob& job, const RenderOutcome& outcome) {
    switch (outcome.status) {
      case RenderStatus::Rendered:
        ++counts_.rendered;
        break;
      case RenderStatus::Skipped:
        ++counts_.skipped;
        break;
      case RenderStatus::Failed:
        ++counts_.failed;
        // The reason goes to stderr in any case: a thumbnailer's caller sees nothing else.
        err_ << "korvane-render: " << outcome.reason << "\n";
        break;
    }
    if (options_.quiet && outcome.status != RenderStatus::Failed) return;
    if (options_.report == OutputFormat::Json) {
      PrintJson(out_, {{"source", job.source},
                       {"target", job.target},
                       {"status", StatusName(outcome.status)},
                       {"message", outcome.reason}});
    } else if (outcome.status == RenderStatus::Rendered) {
      out_ << job.source << " -> " << job.target << "\n";
    } else if (outcome.status == RenderStatus::Skipped) {
      out_ << job.source << " -> " << job.target << " (" << outcome.reason << ")\n";
    }
  }

  // An interruption outranks failures in the exit status. With 10 jobs planned, 6 rendered, 1
  // skipped and 1 failed, not_run is 2. The JSON summary is printed even when quiet.
  int Finish(std::size_t planned, bool interrupted) {
    const int status = interrupted      ? kExitInterrupted
                       : counts_.failed ? kExitSomeFailed
                                        : kExitAllConverted;
    if (options_.report == OutputFormat::Json) {
      const std::size_t done = counts_.rendered + counts_.skipped + counts_.failed;
      PrintJson(out_, {{"summary",
                        {{"jobs", planned},
                         {"rendered", counts_.rendered},
                         {"skipped", counts_.skipped},
                         {"failed", counts_.failed},
                         {"not_run", planned - done},
                         {"interrupted", interrupted},
                         {"exit_status", status}}}});
    }
    return status;
  }

 private:
  const RenderOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  Counts counts_;
};

// Runs the jobs on `workers` threads and reports each in job order as soon as it and every
// job before it are done. Once interrupted, no further job starts; those never started get no
// report.
void RunJobs(FileSystem& fs, const std::vector<RenderJob>& jobs, const RenderSettings& settings,
             unsigned workers, const std::atomic<bool>& interrupted, Reporter& reporter) {
  std::vector<RenderOutcome> outcomes(jobs.size());
  // The bits of a vector<bool> share words, so even writes to different entries need the mutex.
  std::vector<bool> done(jobs.size(), false);
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0;
  // No more threads than jobs, and at least one if there is a job: 0 workers count as 1, 8 workers
  // with 3 jobs give 3, and no jobs give 0.
  const auto count =
      static_cast<unsigned>(std::min<std::size_t>(std::max(workers, 1u), jobs.size()));
  // Set before the threads start; counting up inside them could let the wait below see 0 too early
  // and give up.
  unsigned running = count;
  auto work = [&] {
    std::unique_lock lock(mutex);
    // The index is claimed under the lock, so no two workers get the same job. A job already
    // claimed is finished even after an interruption.
    while (next < jobs.size() && !interrupted) {
      const std::size_t index = next++;
      // Rendering runs unlocked; otherwise the workers would take turns.
      lock.unlock();
      RenderOutcome outcome = RunRenderJob(fs, jobs[index], settings);
      lock.lock();
      outcomes[index] = std::move(outcome);
      done[index] = true;
      changed.notify_all();
    }
    --running;
    changed.notify_all();
  };
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < count; ++i) threads.emplace_back(work);
  std::unique_lock lock(mutex);
  for (std::size_t reported = 0; reported < jobs.size(); ++reported) {
    // The second condition ends the wait for a job that an interruption kept from starting.
    changed.wait(lock, [&] { return done[reported] || running == 0; });
    // Jobs are claimed in order and a claimed one is finished before its worker leaves, so once no
    // worker runs, the first job not done means none after it was started either.
    if (!done[reported]) break;
    // Slow output must not hold up the workers. The outcome can be read unlocked because its
    // worker does not touch it again after setting done.
    lock.unlock();
    reporter.Job(jobs[reported], outcomes[reported]);
    lock.lock();
  }
  // A thread that starts late still needs the mutex to find that no job is left; joining with it
  // held would deadlock.
  lock.unlock();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

DrawingLimits LimitsFor(const RenderOptions& options) {
  DrawingLimits limits;
  if (options.thumbnail) {
    limits.max_bytes = kThumbnailBytes;
    limits.max_entities = kThumbnailEntities;
  }
  return limits;
}

std::optional<int> PlanRenderJobs(const RenderOptions& options, FileSystem& fs,
                                  const std::atomic<bool>& interrupted,
                                  std::vector<RenderJob>& jobs, std::ostream& err) {
  jobs.clear();
  if (!options.output.empty()) {
    // Needs at least one source, and looks at the first alone.
    const std::string source = AbsolutePath(options.sources.front(), fs.Style());
    std::vector<FolderEntry> entries;
    if (fs.ListFolder(source, entries)) {
      return UsageError(err, "-o/--output needs a SOURCE file, not a folder");
    }
    jobs.push_back({source, AbsolutePath(options.output, fs.Style())});
    return std::nullopt;
  }
  SettingsRecord settings;
  if (auto status = TargetRule(options, fs, settings, err)) return status;
  const char* extension = ExtensionOf(options.format.value_or(PictureFormat::Png));
  auto add = [&](const std::string& source) {
    const PathStyle style = fs.Style();
    jobs.push_back(
        {source, ReplaceExtension(DeriveTargetPath(settings, source, style), extension, style)});
  };
  for (const std::string& given : options.sources) {
    const std::string source = AbsolutePath(given, fs.Style());
    std::vector<FolderEntry> entries;
    // What cannot be listed as a folder becomes a job as it stands, whatever its extension;
    // whether it can be read shows when the job runs.
    if (!fs.ListFolder(source, entries)) {
      add(source);
      continue;
    }
    const std::size_t before = jobs.size();
    WalkFmcFiles(fs, source, add, [&] { return !interrupted.load(); });
    // The jobs found so far stay in the vector, but the returned status tells the caller not to
    // run them.
    if (interrupted) return kExitInterrupted;
    if (jobs.size() == before && !options.quiet) {
      err << "korvane-render: no FMC file below " << source << "\n";
    }
  }
  return std::nullopt;
}

int RunRenderCommand(const std::vector<std::string>& args, FileSystem& fs, std::ostream& out,
                     std::ostream& err, const RenderEnvironment& env) {
  RenderOptions options;
  if (auto status = ParseRenderOptions(args, env.default_jobs ? env.default_jobs : UsableCores(),
                                       options, out, err)) {
    return *status;
  }
  // Capped before Qt starts, so that its start falls under the limits too.
  if (options.thumbnail && env.cap_thumbnail) env.cap_thumbnail();
  // An unset format compares unequal to Pdf and starts Qt without fonts, which suits the PNG
  // chosen for it below.
  if (env.start_qt) env.start_qt(options.format == PictureFormat::Pdf);
  const std::atomic<bool>& interrupted = env.interrupted ? *env.interrupted : kNeverInterrupted;
  std::vector<RenderJob> jobs;
  if (auto status = PlanRenderJobs(options, fs, interrupted, jobs, err)) return *status;

  RenderSettings settings;
  settings.format = options.format.value_or(PictureFormat::Png);
  settings.picture = options.picture;
  settings.layers = ParseLayerSelection(options.layers);
  settings.limits = LimitsFor(options);
  settings.overwrite = options.overwrite;
  Reporter reporter(options, out, err);
  RunJobs(fs, jobs, settings, options.jobs, interrupted, reporter);
  return reporter.Finish(jobs.size(), interrupted.load());
}

}  // namespace korvane
