#include "watch_service.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_run_log.h"
#include "cli/finished_sources.h"
#include "cli/job_plan.h"
#include "cli/parallel_runner.h"
#include "cli/result_output.h"
#include "cli/service_notifier.h"
#include "cli/settle_tracker.h"
#include "cli/watch_status_line.h"
#include "jobs/folder_walk.h"
#include "jobs/job_outcome.h"
#include "persistence/target_path.h"
#include "platform/file_system.h"
#include "platform/folder_watch.h"
#include "platform/memory_reuse.h"
#include "platform/path_style.h"

namespace korvane {
namespace {

// The longest wait for the watcher, so that an interrupt is seen soon.
constexpr int kLongestWaitMs = 100;
// How often the watched folders are looked for, to notice one that went or came back.
constexpr std::int64_t kPresenceCheckMs = 500;
// The polling interval where notifications see nothing or run out.
constexpr double kFallbackPollSeconds = 2.0;
// A walk converts the settled files it finds in blocks of this many as it goes, so that a
// catch-up of a million files holds one block at a time, not all of them.
constexpr std::size_t kWalkBlockFiles = 1024;

// A steady clock, so that a change of the system time neither shortens nor stretches a settle
// time.
std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The wall-clock time as ISO 8601 text in UTC, for the JSON lines.
std::string UtcText(std::chrono::system_clock::time_point at) {
  using namespace std::chrono;
  // floor rounds towards the earlier day, so the remainder is never negative and splits cleanly
  // into hours, minutes and seconds.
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

std::string FullFolderPath(const std::string& given, PathStyle style) {
  std::string folder = AbsolutePath(given, style);
  while (folder.size() > 1 && EndsWithSeparator(folder, style)) folder.pop_back();
  return folder;
}

// A watched folder as given, and whether it was there when looked for last.
struct WatchedRoot {
  std::string folder;
  bool present = true;
};

class WatchService {
 public:
  WatchService(const ConvertOptions& options, FileSystem& fs, std::ostream& out, std::ostream& err,
               const ConvertEnvironment& env, const std::atomic<bool>& interrupted)
      : options_(options), fs_(fs), err_(err), env_(env), interrupted_(interrupted),
        printer_(out, options.format, options.quiet, false),
        tracker_(static_cast<std::int64_t>(std::llround(options.settle_seconds * 1000))),
        finished_(options.done_dir.empty() ? "" : FullFolderPath(options.done_dir, fs.Style()),
                  options.failed_dir.empty() ? "" : FullFolderPath(options.failed_dir, fs.Style()),
                  fs.Style()),
        status_(err, env.stderr_is_terminal) {}

  int Run() {
    if (auto status = ResolveTargetRule(options_, fs_, settings_, err_)) return *status;
    if (auto status = TakeRoots()) return *status;
    log_.Start(options_, fs_, env_);
    if (env_.count_hangups) hangups_ = env_.count_hangups();
    if (hangups_) hangups_seen_ = hangups_->load();
    // The watch begins before the catch-up walk, so that a file arriving during the walk is
    // seen by one or the other.
    watcher_ = MakeWatcher();
    CatchUp();
    notifier_.Ready(WatchStatusText(Counts()));
    ShowStatus();
    while (!interrupted_) Step();
    notifier_.Stopping();
    status_.Finish();
    err_ << "korvane-convert: watch ended\n";
    return kExitAllConverted;
  }

 private:
  std::optional<int> TakeRoots() {
    for (const std::string& given : options_.sources) {
      const std::string folder = FullFolderPath(given, fs_.Style());
      std::vector<FolderEntry> entries;
      if (!fs_.ListFolder(folder, entries)) {
        err_ << "korvane-convert: --watch needs folders; " << folder << WhyNoFolder(folder) << "\n";
        return kExitUsage;
      }
      if (!finished_.Fits(folder)) {
        err_ << "korvane-convert: --done-dir and --failed-dir must not be " << folder
             << " or a folder above it\n";
        return kExitUsage;
      }
      // A folder given twice is watched once, and counted once.
      const auto same = [&folder](const WatchedRoot& root) { return root.folder == folder; };
      if (std::none_of(roots_.begin(), roots_.end(), same)) roots_.push_back({folder, true});
    }
    return std::nullopt;
  }

  // Why a folder to watch cannot be listed, so that the user knows what to mend.
  static const char* WhyNoFolder(const std::string& folder) {
    if (IsExistingFolder(folder)) return " cannot be read";
    return IsSpecialFile(folder) || RegularFileStamp(folder) ? " is no folder" : " does not exist";
  }

  std::vector<std::string> RootFolders() const {
    std::vector<std::string> folders;
    for (const WatchedRoot& root : roots_) folders.push_back(root.folder);
    return folders;
  }

  std::unique_ptr<FolderWatcher> MakeWatcher() {
    std::optional<double> poll = options_.poll_seconds;
    for (const WatchedRoot& root : roots_) {
      if (!poll && IsOnNetworkFileSystem(root.folder)) {
        Say(root.folder + " is on a network file system; its folders are polled every 2 s");
        poll = kFallbackPollSeconds;
      }
    }
    std::unique_ptr<FolderWatcher> watcher;
    if (!poll) {
      std::string error;
      watcher = MakeNotifyingWatcher(RootFolders(), PollMs(kFallbackPollSeconds), error);
      if (!watcher) {
        Say(error + "; the folders are polled every 2 s");
        poll = kFallbackPollSeconds;
      }
    }
    if (!watcher) watcher = MakePollingWatcher(RootFolders(), PollMs(*poll));
    std::ostringstream text;
    text << "watching " << roots_.size() << " folder" << (roots_.size() == 1 ? "" : "s")
         << (poll ? " by polling" : " by notifications") << ", settle time "
         << options_.settle_seconds << " s";
    Say(text.str());
    return watcher;
  }

  static int PollMs(double seconds) { return static_cast<int>(std::llround(seconds * 1000)); }

  // A message on stderr, never in the middle of the status line.
  void Say(const std::string& text) {
    status_.Clear();
    err_ << "korvane-convert: " << text << "\n";
  }

  // The counts go to the status line and to a service manager that listens.
  void ShowStatus() {
    const WatchCounts counts = Counts();
    status_.Show(counts);
    notifier_.Status(WatchStatusText(counts));
  }

  WatchCounts Counts() const {
    WatchCounts counts;
    counts.folders = static_cast<std::size_t>(
        std::count_if(roots_.begin(), roots_.end(), [](const auto& r) { return r.present; }));
    counts.waiting = tracker_.Count();
    counts.converted = converted_;
    counts.failed = failed_;
    return counts;
  }

  void CatchUp() {
    for (const WatchedRoot& root : roots_) {
      if (root.present) Walk(root.folder);
    }
    ConvertWalkBlock();
  }

  void Walk(const std::string& folder) {
    WalkFmcFiles(
        fs_, folder, [this](const std::string& path) { Consider(path, true); },
        [this] { return !interrupted_.load(); },
        [this](const std::string& unreadable) {
          // A folder removed during the walk is no unreadable one.
          if (IsExistingFolder(unreadable)) ReportUnreadable(unreadable);
        });
  }

  // The rest of the walks' block; one block after all the walks of a turn, so that a tree
  // of many folders moved in is not converted in as many small blocks.
  void ConvertWalkBlock() {
    if (ConvertWalkBlockNow()) GiveBackFreedMemory();
  }

  bool ConvertWalkBlockNow() {
    const std::vector<std::string> block(walk_block_.begin(), walk_block_.end());
    walk_block_.clear();
    return ConvertBlock(block);
  }

  // The folders that lie below none of the others: a walk of one covers those below it.
  std::vector<std::string> OutermostFolders(const std::vector<std::string>& folders) const {
    const std::set<std::string> all(folders.begin(), folders.end());
    std::vector<std::string> outermost;
    for (const std::string& folder : all) {
      bool below_another = false;
      for (std::string above = folder; !below_another;) {
        const std::string parent(FolderPart(above, fs_.Style()));
        std::string up = parent;
        while (up.size() > 1 && EndsWithSeparator(up, fs_.Style())) up.pop_back();
        if (up.empty() || up == above) break;
        below_another = all.contains(up);
        above = up;
      }
      if (!below_another) outermost.push_back(folder);
    }
    return outermost;
  }

  // Each folder that cannot be read is said once; the others go on.
  void ReportUnreadable(const std::string& folder) {
    if (unreadable_.insert(folder).second) {
      Say("cannot read " + folder + "; it is left out");
    }
  }

  // A file that arrived, or was found by a walk, is tracked until it settles when its target
  // is missing or older (every file with --overwrite). One whose target is up to date counts
  // as done, and goes to --done-dir if one is given: its job ran before a restart. A FIFO,
  // socket or device goes to the next block as it is, where its job refuses it unread.
  // A walk finds files that were written while nobody looked: one whose modification time lies
  // the settle time back has not changed for that long and is converted in the walk's block.
  void Consider(const std::string& path, bool walked = false) {
    if (finished_.Holds(path)) return;
    const std::optional<FileStamp> stamp = RegularFileStamp(path);
    if (!stamp) {
      ForgetTracked(path);
      if (IsSpecialFile(path)) refused_.insert(path);
      return;
    }
    if (!NeedsConversion(path, *stamp)) {
      PutAway(path, false, "");
      return;
    }
    arrived_.try_emplace(path, std::chrono::system_clock::now());
    if (walked && SettledByAge(*stamp)) {
      tracker_.Forget(path);
      walk_block_.insert(path);
      if (walk_block_.size() >= kWalkBlockFiles) ConvertWalkBlockNow();
      return;
    }
    tracker_.Saw(path, *stamp, SteadyMs());
  }

  // A time in the future (another machine's clock) settles only by watching.
  bool SettledByAge(const FileStamp& stamp) const {
    const std::int64_t age_ns = FileClockNowNs() - stamp.modified_ns;
    return age_ns >= 0 && age_ns / 1'000'000 >= tracker_.SettleMs();
  }

  bool NeedsConversion(const std::string& source, const FileStamp& stamp) const {
    if (options_.overwrite || rewritten_.contains(source)) return true;
    const std::optional<FileStamp> target = RegularFileStamp(TargetOf(source));
    return !target || target->modified_ns < stamp.modified_ns;
  }

  std::string TargetOf(const std::string& source) const {
    return DeriveTargetPath(settings_, source, fs_.Style());
  }

  // The watched folder that the source lies below: the longest one, when they nest.
  const std::string* RootOf(const std::string& source) const {
    const std::string* best = nullptr;
    for (const WatchedRoot& root : roots_) {
      const std::string prefix = WithTrailingSeparator(root.folder, fs_.Style());
      if (source.compare(0, prefix.size(), prefix) == 0 &&
          (!best || root.folder.size() > best->size())) {
        best = &root.folder;
      }
    }
    return best;
  }

  void PutAway(const std::string& source, bool failed, const std::string& result_text) {
    const std::string* root = RootOf(source);
    if (!root) return;
    const std::string error = finished_.Put(fs_, source, *root, failed, result_text);
    if (!error.empty()) Say(error);
  }

  void Step() {
    ReadSettingsIfAsked();
    CheckRoots();
    const std::int64_t now = SteadyMs();
    const std::optional<std::int64_t> due = tracker_.NextDue();
    const int wait = static_cast<int>(
        std::clamp<std::int64_t>(due ? *due - now : kLongestWaitMs, 0, kLongestWaitMs));
    const WatchEvents events = watcher_->Wait(wait);
    for (const std::string& note : events.notes) Say(note);
    for (const std::string& folder : events.unreadable) ReportUnreadable(folder);
    for (const std::string& folder : events.gone_roots) RootGone(folder);
    if (events.overflow) {
      Say("events were lost; the folders are walked again");
      CatchUp();
    }
    for (const std::string& folder : OutermostFolders(events.new_folders)) Walk(folder);
    ConvertWalkBlock();
    for (const std::string& file : events.files) {
      if (IsFmcFileName(FileNamePart(file, fs_.Style()))) Consider(file);
    }
    // A tracked file that changed starts its settle time anew; one that is gone is forgotten.
    for (const std::string& path : tracker_.Tracked()) {
      const std::optional<FileStamp> stamp = RegularFileStamp(path);
      if (stamp) {
        tracker_.Saw(path, *stamp, SteadyMs());
      } else {
        ForgetTracked(path);
      }
    }
    std::vector<std::string> block = tracker_.TakeSettled(SteadyMs());
    block.insert(block.end(), refused_.begin(), refused_.end());
    if (ConvertBlock(block)) {
      // A block's jobs are gone now; without this its peak would stay resident for good.
      GiveBackFreedMemory();
    }
    notifier_.Alive(SteadyMs());
    ShowStatus();
  }

  void ForgetTracked(const std::string& path) {
    tracker_.Forget(path);
    arrived_.erase(path);
    rewritten_.erase(path);
  }

  // SIGHUP: the target rule is taken anew from the settings file and the options; the jobs of
  // the running block have ended already, the files still settling keep waiting.
  void ReadSettingsIfAsked() {
    if (!hangups_ || hangups_->load() == hangups_seen_) return;
    hangups_seen_ = hangups_->load();
    SettingsRecord fresh;
    std::ostringstream problem;
    if (ResolveTargetRule(options_, fs_, fresh, problem)) {
      std::string text = problem.str();
      while (!text.empty() && text.back() == '\n') text.pop_back();
      Say("SIGHUP: the settings were not read again, the rule before stays (" + text + ")");
      return;
    }
    settings_ = fresh;
    Say(options_.settings_file.empty()
            ? "SIGHUP: the target rule was set anew"
            : "SIGHUP: the settings file " + AbsolutePath(options_.settings_file, fs_.Style()) +
                  " was read again");
  }

  // A watched folder that disappears is waited for; once it is back it is watched again and
  // walked, so that what landed in it meanwhile is converted.
  void CheckRoots() {
    const std::int64_t now = SteadyMs();
    if (now - roots_checked_ms_ < kPresenceCheckMs) return;
    roots_checked_ms_ = now;
    for (WatchedRoot& root : roots_) {
      const bool present = IsExistingFolder(root.folder);
      if (present == root.present) continue;
      if (!present) {
        RootGone(root.folder);
        continue;
      }
      root.present = true;
      Say(root.folder + " is back; watching it again");
      watcher_->Rewatch(root.folder);
      Walk(root.folder);
    }
  }

  // Said once, however it was noticed: by its watch ending or by looking for it. One made again
  // at once is back at the next look.
  void RootGone(const std::string& folder) {
    for (WatchedRoot& root : roots_) {
      if (root.folder != folder || !root.present) continue;
      root.present = false;
      roots_checked_ms_ = 0;
      Say(root.folder + " is gone; waiting for it to come back");
    }
  }

  // Returns whether any job ran.
  bool ConvertBlock(const std::vector<std::string>& settled) {
    std::vector<PlannedJob> jobs;
    // Nothing for a source refused as it is no regular file.
    std::vector<std::optional<FileStamp>> stamps;
    for (const std::string& source : settled) {
      const std::optional<FileStamp> stamp = RegularFileStamp(source);
      if (refused_.erase(source) > 0 || (stamp && NeedsConversion(source, *stamp))) {
        jobs.push_back({source, TargetOf(source), ++rows_});
        stamps.push_back(stamp);
        rewritten_.erase(source);
      } else {
        arrived_.erase(source);
      }
    }
    if (jobs.empty()) return false;
    RunnerSettings settings{options_.jobs, true, options_.debug};
    settings.sync = options_.sync;
    RunJobsInParallel(
        fs_, jobs, settings, interrupted_,
        [&](std::size_t index, const JobResult& result) {
          AfterJob(jobs[index], stamps[index], result);
        },
        [this] {
          // systemctl status follows a long block; the status line waits for its end, so that
          // the journal does not get a line every tick.
          notifier_.Alive(SteadyMs());
          notifier_.Status(WatchStatusText(Counts()));
        });
    return true;
  }

  void AfterJob(const PlannedJob& job, const std::optional<FileStamp>& converted_stamp,
                const JobResult& result) {
    JobRow row;
    row.marked = true;
    ApplyJobOutcome(row, result.code);
    if (log_) log_->LogJobEntry(job.row, row.marked, row.status, "", result.status_text);
    if (result.source_not_regular) Say(job.source + ": " + kNotRegularSourceReason);
    auto arrived = arrived_.find(job.source);
    const auto at = arrived != arrived_.end() ? arrived->second : std::chrono::system_clock::now();
    status_.Clear();
    printer_.PrintWatchedJob(job, result, UtcText(at), result.seconds);
    if (arrived != arrived_.end()) arrived_.erase(arrived);
    // A job stopped by an interrupt is done again at the next start.
    if (result.code == result_code::kStopped) return;
    const bool failed = JobFailed(result.code);
    ++(failed ? failed_ : converted_);
    // A source written again while it was converted waits for its next job where it is. Its
    // target, published after the new content landed, would look newer than it: dated as the
    // content it holds, it counts as older, so that a start after an end before the next job
    // converts the source again.
    if (converted_stamp && RegularFileStamp(job.source) != converted_stamp) {
      if (!failed && !SetModifiedNs(job.target, converted_stamp->modified_ns)) {
        Say("cannot set the time of " + job.target + "; after a restart it may stay as it is");
      }
      rewritten_.insert(job.source);
      Consider(job.source);
      return;
    }
    PutAway(job.source, failed, result.status_text);
  }

  const ConvertOptions& options_;
  FileSystem& fs_;
  std::ostream& err_;
  const ConvertEnvironment& env_;
  const std::atomic<bool>& interrupted_;
  ResultPrinter printer_;
  SettingsRecord settings_;
  SettleTracker tracker_;
  FinishedSources finished_;
  WatchStatusLine status_;
  std::vector<WatchedRoot> roots_;
  std::unique_ptr<FolderWatcher> watcher_;
  // When each tracked file was first seen, for the JSON lines.
  std::map<std::string, std::chrono::system_clock::time_point> arrived_;
  std::set<std::string> unreadable_;
  // Sources written again while their job ran: converted again whatever their target's age.
  std::set<std::string> rewritten_;
  // Settled files found by the walks of a turn, for their next block; a file found by two
  // walks is in it once.
  std::set<std::string> walk_block_;
  // FIFOs, sockets and devices named like drawings, for the next block to refuse.
  std::set<std::string> refused_;
  const std::atomic<unsigned>* hangups_ = nullptr;
  unsigned hangups_seen_ = 0;
  std::int64_t roots_checked_ms_ = 0;
  int rows_ = 0;
  std::size_t converted_ = 0, failed_ = 0;
  ServiceNotifier notifier_;
  CommandRunLog log_;
};

}  // namespace

int RunWatchService(const ConvertOptions& options, FileSystem& fs, std::ostream& out,
                    std::ostream& err, const ConvertEnvironment& env,
                    const std::atomic<bool>& interrupted) {
  return WatchService(options, fs, out, err, env, interrupted).Run();
}

}  // namespace korvane
