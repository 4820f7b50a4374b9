/*
 * Runs one converter command from its arguments to its exit status. RunConvertCommand expands
 * config files, parses the options, then either hands over to the watch service or plans the jobs,
 * spools a pipe source and lets BatchRun convert. Each preparing step returns a status only when
 * the command must end there, so the next step can rely on the one before. In BatchRun the plan's
 * rows and the summary are shared state: AfterJob fills them job by job, and the list is saved and
 * the exit status chosen from them at the end.
 */
#include "convert_command.h"

#include <memory>
#include <optional>
#include <ostream>

#include "cli/command_run_log.h"
#include "cli/config_arguments.h"
#include "cli/job_plan.h"
#include "cli/parallel_runner.h"
#include "cli/pipe_source.h"
#include "cli/progress_bar.h"
#include "cli/result_output.h"
#include "cli/source_list.h"
#include "cli/watch_service.h"
#include "jobs/job_outcome.h"
#include "persistence/job_list_file.h"
#include "persistence/run_log.h"
#include "platform/date_time.h"
#include "platform/file_system.h"
#include "platform/usable_cores.h"

namespace korvane {
namespace {

unsigned DefaultJobs(const ConvertEnvironment& env) {
  if (env.default_jobs != 0) return env.default_jobs;
  return UsableCores();
}

// The run of the planned jobs with everything that follows each job, on the calling thread and
// in job order: the row's status cells, the run log entry, the printed result, the progress.
class BatchRun {
 public:
  BatchRun(const ConvertOptions& options, JobPlan& plan, FileSystem& fs, std::ostream& out,
           std::ostream& err, const ConvertEnvironment& env)
      : options_(options), plan_(plan), fs_(fs), err_(err), env_(env),
        printer_(out, options.format, options.quiet, plan.from_list),
        progress_(err, plan.jobs.size(), options.progress.value_or(env.stderr_is_terminal)) {
    summary_.planned = plan.jobs.size();
    summary_.shard = options.shard;
  }

  int Run(const std::atomic<bool>& interrupted) {
    log_.Start(options_, fs_, env_);
    if (plan_.from_list && plan_.jobs.empty()) printer_.PrintNoMarkedRows();
    RunnerSettings settings{options_.jobs, options_.overwrite, options_.debug};
    settings.sync = options_.sync;
    RunJobsInParallel(
        fs_, plan_.jobs, settings, interrupted,
        [this](std::size_t index, const JobResult& result) { AfterJob(plan_.jobs[index], result); },
        [this] { progress_.Tick(); });
    progress_.Finish();
    // Read once after the jobs, so that message, exit status and summary agree. An interrupt ranks
    // above failed jobs in the status chosen below.
    summary_.interrupted = interrupted;
    // Runs after an interrupt too, so the rows of finished jobs keep their new status. It must
    // come before the exit status is chosen, since a list that could not be saved counts as a
    // failure.
    if (options_.update_list) SaveList();

    if (summary_.interrupted) {
      err_ << "korvane-convert: interrupted; " << summary_.NotRun() << " of " << summary_.planned
           << " jobs did not run\n";
      summary_.exit_status = kExitInterrupted;
    } else if (summary_.failed > 0 || summary_.list_saved == false) {
      summary_.exit_status = kExitSomeFailed;
    }
    printer_.PrintSummary(summary_);
    return summary_.exit_status;
  }

 private:
  void AfterJob(const PlannedJob& job, const JobResult& result) {
    summary_.Count(result.code);
    // A file named on the command line stands for a freshly added, marked row.
    JobRow added;
    added.marked = true;
    // Job rows count from 1, so row 1 is plan_.rows[0]. Without a list, changes go to the
    // temporary row, which serves only the log entry below.
    JobRow& row = plan_.from_list ? plan_.rows[job.row - 1] : added;
    // Must come before the log entry, which records the row's mark and status after the job.
    ApplyJobOutcome(row, result.code);
    if (log_) {
      log_->LogJobEntry(job.row, row.marked, row.status, plan_.list_file, result.status_text);
    }
    // The progress line is taken away before results are printed, or they would run into it on a
    // terminal.
    progress_.Clear();
    if (result.source_not_regular) {
      err_ << "korvane-convert: " << job.source << ": " << kNotRegularSourceReason << "\n";
    }
    printer_.PrintJob(job, result);
    progress_.JobDone(JobFailed(result.code));
  }

  void SaveList() {
    const IoResult code = SaveJobList(fs_, plan_.list_file, plan_.rows);
    if (log_) log_->LogListSaved(plan_.list_file, code);
    summary_.list_saved = code == 0;
    if (code != 0) err_ << "korvane-convert: " << JobListSaveErrorText(code) << "\n";
  }

  const ConvertOptions& options_;
  JobPlan& plan_;
  FileSystem& fs_;
  std::ostream& err_;
  const ConvertEnvironment& env_;
  ResultPrinter printer_;
  ProgressBar progress_;
  RunSummary summary_;
  CommandRunLog log_;
};

int UsageError(std::ostream& err, const std::string& message) {
  err << "korvane-convert: " << message << "\n";
  return kExitUsage;
}

// A pipe can be read only once, and a target beside it would land among the system's devices.
std::optional<int> CheckPipeSources(const ConvertOptions& options, std::ostream& err) {
  for (const std::string& given : options.sources) {
    // Only sources given as arguments are checked; the entries of --files-from are read later.
    if (!IsPipeSource(given)) continue;
    if (options.output.empty()) {
      return UsageError(err, given + " is a pipe, read once: its target needs -o/--output");
    }
  }
  return std::nullopt;
}

// The source given as a pipe is read once into a spool file; its job converts the spool and
// keeps the source's name as given for its result.
std::optional<int> SpoolPipeSource(const ConvertOptions& options,
                                   const std::atomic<bool>& interrupted, JobPlan& plan,
                                   SpoolFile& spool, std::ostream& err) {
  // With -o, CheckCombinations has made sure of exactly one SOURCE and no --files-from, so the
  // first source and the first job belong together.
  if (options.output.empty() || plan.jobs.empty() || !IsPipeSource(options.sources.front())) {
    return std::nullopt;
  }
  const std::string& given = options.sources.front();
  std::string error;
  switch (SpoolPipe(given, interrupted, spool, error)) {
    case SpoolStatus::kSpooled:
      plan.jobs.front().source = given;
      plan.jobs.front().read_from = spool.Path();
      return std::nullopt;
    case SpoolStatus::kInterrupted:
      err << "korvane-convert: interrupted while reading " << given << "\n";
      return kExitInterrupted;
    case SpoolStatus::kNotAvailable:
      return UsageError(err, "a SOURCE read from a pipe is not available on this system");
    case SpoolStatus::kFailed:
      // A failed read is no usage error, so it leaves the switch for a status of its own.
      break;
  }
  err << "korvane-convert: " << error << "\n";
  return kExitSomeFailed;
}

}  // namespace

int RunConvertCommand(const std::vector<std::string>& args, FileSystem& fs, std::ostream& out,
                      std::ostream& err, const ConvertEnvironment& env) {
  std::vector<std::string> expanded;
  if (auto status = ExpandConfigFiles(args, fs, expanded, err)) return *status;
  ConvertOptions options;
  // A status here is not always an error: --help and --version end the command with
  // kExitAllConverted.
  if (auto status = ParseConvertOptions(expanded, DefaultJobs(env), options, out, err)) {
    return *status;
  }

  // Stands in when the environment brings no flag, so that everything below can take a reference
  // instead of testing for nullptr.
  const std::atomic<bool> never{false};
  const std::atomic<bool>& interrupted = env.interrupted ? *env.interrupted : never;
  if (auto status = CheckPipeSources(options, err)) return *status;
  if (options.shard_from_job_array) {
    options.shard = ShardFromJobArray(env.variable, err);
    if (!options.shard) return kExitUsage;
  }
  // Branches off before any list is read or job planned; CheckCombinations has already refused
  // --files-from, --shard, --dry-run and -o together with --watch.
  if (options.watch) return RunWatchService(options, fs, out, err, env, interrupted);
  std::string listed_sources;
  if (!options.files_from.empty()) {
    if (auto status = ReadSourceList(options.files_from, options.null_separated, fs, env.in,
                                     listed_sources, err)) {
      return *status;
    }
  }
  JobPlan plan;
  if (auto status = PlanJobs(options, listed_sources, fs, interrupted, plan, err)) return *status;
  // The swap frees the list's memory before the run; clear() could keep it allocated.
  std::string().swap(listed_sources);

  // Declared out here because the job holds only the spool's path, and the run at the end of this
  // function still reads from it.
  SpoolFile spool;
  // A dry run must not touch the pipe: what it read would be lost to the real run.
  if (!options.dry_run) {
    if (auto status = SpoolPipeSource(options, interrupted, plan, spool, err)) return *status;
  }
  if (options.dry_run) {
    ResultPrinter printer(out, options.format, false, plan.from_list);
    for (const PlannedJob& job : plan.jobs) printer.PrintPlanned(job);
    return kExitAllConverted;
  }
  return BatchRun(options, plan, fs, out, err, env).Run(interrupted);
}

}  // namespace korvane
