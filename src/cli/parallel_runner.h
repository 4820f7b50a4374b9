#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/job_plan.h"
#include "conversion/result_code.h"

namespace korvane {

class FileSystem;

// What one job ended with.
struct JobResult {
  ResultCode code = result_code::kConverted;
  std::string status_text;
  // The source names a FIFO, socket or device and was refused unread.
  bool source_not_regular = false;
  // Whether the job read any line of its source, and the line read last: by this job, or by the
  // last job before it in source order that read one.
  bool read_source = false;
  std::string last_source_line;
  // How long the job took on its worker, from its start to its end.
  double seconds = 0;
};

struct RunnerSettings {
  unsigned workers = 1;
  bool overwrite = false;  // otherwise an existing target is left alone (kTargetExists)
  bool debug = false;
  bool sync = false;  // each target reaches the disk before its job reports success
  // How often finished results are handed on and on_tick runs while jobs are converting.
  std::chrono::milliseconds tick{100};
};

// Indices of the jobs each job must wait for: the previous job whose target names the same
// file (spelled alike once normalised), or -1. Such jobs run in source order, never together.
std::vector<std::ptrdiff_t> SameTargetPredecessors(const std::vector<PlannedJob>& jobs);

// Converts the jobs on settings.workers threads, each with its own conversion engine kept for
// all of its jobs, and hands every result to on_result on the calling thread in job order, about
// every settings.tick once it and all jobs before it are done; on_tick runs in between. Once
// interrupted turns true, every running job stops after its current block (its result is 11, as
// with the stop command) and no further job starts; the jobs that never started get no result.
// The result texts are those of one engine running the jobs one after the other, whatever the
// number of workers. Returns the number of jobs that ran.
std::size_t RunJobsInParallel(
    FileSystem& fs, const std::vector<PlannedJob>& jobs, const RunnerSettings& settings,
    const std::atomic<bool>& interrupted,
    const std::function<void(std::size_t index, const JobResult&)>& on_result,
    const std::function<void()>& on_tick);

}  // namespace korvane
