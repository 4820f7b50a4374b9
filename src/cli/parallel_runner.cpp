#include "parallel_runner.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "conversion/conversion_engine.h"
#include "conversion/program_identity.h"
#include "jobs/job_outcome.h"

namespace korvane {
namespace {

// The state the workers and the calling thread share. Workers take jobs by one atomic
// increment and hand each result over under a short lock; the calling thread collects the
// finished results a few times a second, so a finished job wakes nobody unless a worker waits
// for it.
class RunState {
 public:
  explicit RunState(const std::vector<PlannedJob>& jobs)
      : jobs_(jobs), waits_for_(SameTargetPredecessors(jobs)), results_(jobs.size()),
        done_(jobs.size(), false) {}

  const std::vector<PlannedJob>& Jobs() const { return jobs_; }

  // The next job for a worker, once the job it waits for has finished; false when none is left
  // or the run was stopped.
  bool TakeJob(std::size_t& index) {
    if (stop_) return false;
    index = next_.fetch_add(1);
    if (index >= jobs_.size()) return false;
    const std::ptrdiff_t before = waits_for_[index];
    if (before >= 0) {
      std::unique_lock lock(mutex_);
      ++waiting_workers_;
      changed_.wait(lock, [&] { return stop_ || done_[before]; });
      --waiting_workers_;
    }
    return !stop_;
  }

  void Finish(std::size_t index, JobResult result) {
    bool someone_waits = false;
    {
      std::lock_guard lock(mutex_);
      results_[index] = std::move(result);
      done_[index] = true;
      someone_waits = waiting_workers_ > 0;
    }
    if (someone_waits) changed_.notify_all();
  }

  void WorkerEnded() {
    {
      std::lock_guard lock(mutex_);
      ++ended_workers_;
    }
    changed_.notify_all();
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
  }

  // Waits up to timeout, or until every worker has ended, then moves out the results that
  // follow the ones collected before without a gap: the jobs still running hold the others
  // back. Once every worker has ended, the jobs that never ran are passed over. Returns false
  // when nothing more will come.
  bool Collect(unsigned workers, std::chrono::milliseconds timeout,
               std::vector<std::pair<std::size_t, JobResult>>& results) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return ended_workers_ == workers; });
    const bool all_ended = ended_workers_ == workers;
    for (; collected_ < jobs_.size(); ++collected_) {
      if (done_[collected_]) {
        results.emplace_back(collected_, std::move(results_[collected_]));
      } else if (!all_ended) {
        break;
      }
    }
    return !all_ended;
  }

 private:
  const std::vector<PlannedJob>& jobs_;
  const std::vector<std::ptrdiff_t> waits_for_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<JobResult> results_;
  std::vector<bool> done_;
  unsigned waiting_workers_ = 0;
  unsigned ended_workers_ = 0;
  std::size_t collected_ = 0;
};

// An existing target is overwritten only when asked to; otherwise its job reports 12. The
// result text is made later, in job order.
JobResult ConvertJob(ConversionEngine& engine, const PlannedJob& job, bool overwrite) {
  bool overwrite_all = overwrite;
  const std::string& read_from = job.read_from.empty() ? job.source : job.read_from;
  const BatchJobOutcome outcome = ConvertBatchJob(engine, {read_from, job.target}, overwrite_all,
                                                  [] { return OverwriteAnswer::Skip; });
  JobResult result;
  result.code = outcome.result.code;
  result.source_not_regular = outcome.result.source_not_regular;
  result.read_source = outcome.converted && outcome.result.source_line_count != 0;
  result.last_source_line = outcome.result.last_source_line;
  return result;
}

// The result text of a job that read no line of its source ends with the line read last before
// it. To give the same texts for every number of workers, they are made as one engine running
// all jobs in source order would show them: with the line of the last job before that read one.
class SerialStatusTexts {
 public:
  void Settle(const PlannedJob& job, JobResult& result) {
    if (result.read_source) last_line_ = result.last_source_line;
    result.last_source_line = last_line_;
    result.status_text = StatusText(result.code, job.source, job.target, last_line_);
  }

 private:
  std::string last_line_;
};

void Work(RunState& state, ConversionEngine& engine, bool overwrite) {
  std::size_t index = 0;
  while (state.TakeJob(index)) {
    const auto started = std::chrono::steady_clock::now();
    JobResult result = ConvertJob(engine, state.Jobs()[index], overwrite);
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.Finish(index, std::move(result));
  }
  state.WorkerEnded();
}

}  // namespace

std::vector<std::ptrdiff_t> SameTargetPredecessors(const std::vector<PlannedJob>& jobs) {
  std::vector<std::ptrdiff_t> before(jobs.size(), -1);
  std::map<std::string, std::ptrdiff_t> last_by_target;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const std::string key = std::filesystem::path(jobs[i].target).lexically_normal().string();
    auto [it, inserted] = last_by_target.try_emplace(key, static_cast<std::ptrdiff_t>(i));
    if (!inserted) {
      before[i] = it->second;
      it->second = static_cast<std::ptrdiff_t>(i);
    }
  }
  return before;
}

std::size_t RunJobsInParallel(FileSystem& fs, const std::vector<PlannedJob>& jobs,
                              const RunnerSettings& settings, const std::atomic<bool>& interrupted,
                              const std::function<void(std::size_t, const JobResult&)>& on_result,
                              const std::function<void()>& on_tick) {
  if (jobs.empty()) return 0;
  const unsigned workers = std::max(1u, std::min<unsigned>(settings.workers, jobs.size()));
  RunState state(jobs);

  std::vector<std::unique_ptr<ConversionEngine>> engines;
  for (unsigned w = 0; w < workers; ++w) {
    auto engine = std::make_unique<ConversionEngine>(fs);
    engine->DebugMode = settings.debug;
    engine->SyncToDisk = settings.sync;
    engine->GeneratorComment = MakeGeneratorComment();
    engine->SecondComment = kSecondComment;
    // Cores that no other job takes help with a large source's passes.
    engine->ConversionThreads = std::max(1u, settings.workers / workers);
    engines.push_back(std::move(engine));
  }
  std::vector<std::jthread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back(Work, std::ref(state), std::ref(*engines[w]), settings.overwrite);
  }

  SerialStatusTexts texts;
  bool stopped = false;
  std::size_t ran = 0;
  for (bool more = true; more;) {
    if (!stopped && interrupted) {
      stopped = true;
      // Like the stop command: every running job ends after its current block.
      for (auto& engine : engines) engine->StopRequested = true;
      state.Stop();
    }
    std::vector<std::pair<std::size_t, JobResult>> results;
    more = state.Collect(workers, settings.tick, results);
    for (auto& [index, result] : results) {
      texts.Settle(jobs[index], result);
      on_result(index, result);
      ++ran;
    }
    if (more) on_tick();
  }
  return ran;
}

}  // namespace korvane
