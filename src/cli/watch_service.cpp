#include "watch_service.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/job_plan.h"
#include "cli/parallel_runner.h"
#include "cli/result_output.h"
#include "cli/service_notifier.h"
#include "cli/settle_tracker.h"
#include "jobs/folder_walk.h"
#include "jobs/job_outcome.h"
#include "persistence/run_log.h"
#include "persistence/target_path.h"
#include "platform/date_time.h"
#include "platform/file_system.h"
#include "platform/folder_watch.h"
#include "platform/path_style.h"

namespace korvane {
namespace {

// The longest wait for the watcher, so that an interrupt is seen soon.
constexpr int kLongestWaitMs = 100;

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The wall-clock time as ISO 8601 text in UTC, for the JSON lines.
std::string UtcText(std::chrono::system_clock::time_point at) {
  using namespace std::chrono;
  const auto day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss time{floor<seconds>(at - day)};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

class WatchService {
 public:
  WatchService(const ConvertOptions& options, FileSystem& fs, std::ostream& out, std::ostream& err,
               const ConvertEnvironment& env, const std::atomic<bool>& interrupted)
      : options_(options), fs_(fs), err_(err), env_(env), interrupted_(interrupted),
        printer_(out, options.format, options.quiet, false),
        tracker_(static_cast<std::int64_t>(std::llround(options.settle_seconds * 1000))) {}

  int Run() {
    if (auto status = ResolveTargetRule(options_, fs_, settings_, err_)) return *status;
    for (const std::string& given : options_.sources) {
      std::string folder = AbsolutePath(given, fs_.Style());
      while (folder.size() > 1 && EndsWithSeparator(folder, fs_.Style())) folder.pop_back();
      std::vector<FolderEntry> entries;
      if (!fs_.ListFolder(folder, entries)) {
        err_ << "korvane-convert: --watch needs folders; " << folder << " is none\n";
        return kExitUsage;
      }
      folders_.push_back(folder);
    }
    StartLog();
    // The watch begins before the catch-up walk, so that a file arriving during the walk is
    // seen by one or the other.
    watcher_ = MakeWatcher();
    CatchUp();
    notifier_.Ready(ServiceStatus());
    while (!interrupted_) Step();
    notifier_.Stopping();
    err_ << "korvane-convert: watch ended\n";
    return kExitAllConverted;
  }

 private:
  std::unique_ptr<FolderWatcher> MakeWatcher() {
    std::optional<double> poll = options_.poll_seconds;
    for (const std::string& folder : folders_) {
      if (!poll && IsOnNetworkFileSystem(folder)) {
        err_ << "korvane-convert: " << folder
             << " is on a network file system; its folders are polled every 2 s\n";
        poll = 2.0;
      }
    }
    std::unique_ptr<FolderWatcher> watcher;
    if (!poll) {
      std::string error;
      watcher = MakeNotifyingWatcher(folders_, error);
      if (!watcher) {
        err_ << "korvane-convert: " << error << "; the folders are polled every 2 s\n";
        poll = 2.0;
      }
    }
    if (!watcher) {
      watcher = MakePollingWatcher(folders_, static_cast<int>(std::llround(*poll * 1000)));
    }
    err_ << "korvane-convert: watching " << folders_.size() << " folder"
         << (folders_.size() == 1 ? "" : "s") << (poll ? " by polling" : " by notifications")
         << ", settle time " << options_.settle_seconds << " s\n";
    return watcher;
  }

  void StartLog() {
    if (options_.log_file.empty()) return;
    if (!env_.clock) own_clock_ = MakeSystemClock();
    log_.emplace(fs_, env_.clock ? *env_.clock : *own_clock_,
                 AbsolutePath(options_.log_file, fs_.Style()));
    log_->StartRunLog(env_.program_path);
    log_->KeepOpen();
  }

  void CatchUp() {
    for (const std::string& folder : folders_) Walk(folder);
  }

  void Walk(const std::string& folder) {
    WalkFmcFiles(
        fs_, folder, [this](const std::string& path) { Consider(path); },
        [this] { return !interrupted_.load(); });
  }

  // A file that arrived, or was found by a walk, is tracked until it settles when its target
  // is missing or older (every file with --overwrite).
  void Consider(const std::string& path) {
    const std::optional<FileStamp> stamp = RegularFileStamp(path);
    if (!stamp) {
      tracker_.Forget(path);
      return;
    }
    if (!NeedsConversion(path, *stamp)) return;
    tracker_.Saw(path, *stamp, SteadyMs());
    arrived_.try_emplace(path, std::chrono::system_clock::now());
  }

  bool NeedsConversion(const std::string& source, const FileStamp& stamp) const {
    if (options_.overwrite) return true;
    const std::optional<FileStamp> target = RegularFileStamp(TargetOf(source));
    return !target || target->modified_ns < stamp.modified_ns;
  }

  std::string TargetOf(const std::string& source) const {
    return DeriveTargetPath(settings_, source, fs_.Style());
  }

  void Step() {
    const std::int64_t now = SteadyMs();
    const std::optional<std::int64_t> due = tracker_.NextDue();
    const int wait = static_cast<int>(
        std::clamp<std::int64_t>(due ? *due - now : kLongestWaitMs, 0, kLongestWaitMs));
    const WatchEvents events = watcher_->Wait(wait);
    for (const std::string& note : events.notes) err_ << "korvane-convert: " << note << "\n";
    if (events.overflow) {
      err_ << "korvane-convert: events were lost; the folders are walked again\n";
      CatchUp();
    }
    for (const std::string& folder : events.new_folders) Walk(folder);
    for (const std::string& file : events.files) {
      if (IsFmcFileName(FileNamePart(file, fs_.Style()))) Consider(file);
    }
    // A tracked file that changed starts its settle time anew; one that is gone is forgotten.
    for (const std::string& path : tracker_.Tracked()) {
      const std::optional<FileStamp> stamp = RegularFileStamp(path);
      if (stamp) {
        tracker_.Saw(path, *stamp, SteadyMs());
      } else {
        tracker_.Forget(path);
        arrived_.erase(path);
      }
    }
    ConvertBlock(tracker_.TakeSettled(SteadyMs()));
    notifier_.Alive(SteadyMs());
    notifier_.Status(ServiceStatus());
  }

  std::string ServiceStatus() const {
    return "watching " + std::to_string(folders_.size()) + " folder" +
           (folders_.size() == 1 ? "" : "s") + ", " + std::to_string(arrived_.size()) +
           " waiting, " + std::to_string(converted_) + " converted, " + std::to_string(failed_) +
           " failed";
  }

  void ConvertBlock(const std::vector<std::string>& settled) {
    std::vector<PlannedJob> jobs;
    for (const std::string& source : settled) {
      const std::optional<FileStamp> stamp = RegularFileStamp(source);
      if (stamp && NeedsConversion(source, *stamp)) {
        jobs.push_back({source, TargetOf(source), ++rows_});
      } else {
        arrived_.erase(source);
      }
    }
    if (jobs.empty()) return;
    RunnerSettings settings{options_.jobs, true, options_.debug};
    settings.sync = options_.sync;
    const auto started = std::chrono::steady_clock::now();
    RunJobsInParallel(
        fs_, jobs, settings, interrupted_,
        [&](std::size_t index, const JobResult& result) {
          const double seconds =
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
          AfterJob(jobs[index], result, seconds);
        },
        [this] { notifier_.Alive(SteadyMs()); });
  }

  void AfterJob(const PlannedJob& job, const JobResult& result, double seconds) {
    JobRow row;
    row.marked = true;
    ApplyJobOutcome(row, result.code);
    ++(JobFailed(result.code) ? failed_ : converted_);
    if (log_) log_->LogJobEntry(job.row, row.marked, row.status, "", result.status_text);
    if (result.source_not_regular) {
      err_ << "korvane-convert: " << job.source << ": " << kNotRegularSourceReason << "\n";
    }
    auto arrived = arrived_.find(job.source);
    const auto at = arrived != arrived_.end() ? arrived->second : std::chrono::system_clock::now();
    printer_.PrintWatchedJob(job, result, UtcText(at), seconds);
    if (arrived != arrived_.end()) arrived_.erase(arrived);
  }

  const ConvertOptions& options_;
  FileSystem& fs_;
  std::ostream& err_;
  const ConvertEnvironment& env_;
  const std::atomic<bool>& interrupted_;
  ResultPrinter printer_;
  SettingsRecord settings_;
  SettleTracker tracker_;
  std::vector<std::string> folders_;
  std::unique_ptr<FolderWatcher> watcher_;
  // When each tracked file was first seen, for the JSON lines.
  std::map<std::string, std::chrono::system_clock::time_point> arrived_;
  int rows_ = 0;
  std::size_t converted_ = 0, failed_ = 0;
  ServiceNotifier notifier_;
  std::unique_ptr<Clock> own_clock_;
  std::optional<RunLog> log_;
};

}  // namespace

int RunWatchService(const ConvertOptions& options, FileSystem& fs, std::ostream& out,
                    std::ostream& err, const ConvertEnvironment& env,
                    const std::atomic<bool>& interrupted) {
  return WatchService(options, fs, out, err, env, interrupted).Run();
}

}  // namespace korvane
