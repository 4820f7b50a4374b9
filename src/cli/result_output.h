#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/convert_options.h"
#include "cli/job_plan.h"
#include "cli/parallel_runner.h"
#include "conversion/result_code.h"

namespace korvane {

// A job failed unless it converted or left an existing target alone.
inline bool JobFailed(ResultCode code) {
  return code != result_code::kConverted && code != result_code::kTargetExists;
}

// Why a source that names no regular file failed, beside its result text.
inline constexpr const char* kNotRegularSourceReason =
    "not a regular file (a FIFO, socket or device); refused unread";

// What a run did, for the closing summary.
struct RunSummary {
  std::size_t planned = 0;
  std::size_t converted = 0;
  std::size_t skipped = 0;  // existing targets left alone
  std::size_t failed = 0;
  bool interrupted = false;
  std::optional<bool> list_saved;  // set when the job list was written back
  std::optional<Shard> shard;      // set when the run converted one shard
  int exit_status = kExitAllConverted;

  void Count(ResultCode code);
  std::size_t NotRun() const { return planned - converted - skipped - failed; }
};

// Writes the results to stdout in the chosen form. Text: each job's result text exactly as the
// conversion job words it; JSON: one object per line for every job and a closing summary line.
class ResultPrinter {
 public:
  ResultPrinter(std::ostream& out, OutputFormat format, bool quiet, bool with_rows);

  void PrintJob(const PlannedJob& job, const JobResult& result);
  // A job of the watch mode: JSON adds when its source arrived (UTC text) and how many seconds
  // its conversion took from the moment it had settled.
  void PrintWatchedJob(const PlannedJob& job, const JobResult& result, const std::string& arrived,
                       double seconds);
  // --dry-run: the source and the target that its job would write.
  void PrintPlanned(const PlannedJob& job);
  // A job list run that found no marked row.
  void PrintNoMarkedRows();
  void PrintSummary(const RunSummary& summary);

 private:
  void PrintJobObject(const PlannedJob& job, const JobResult& result, const std::string* arrived,
                      double seconds);

  std::ostream& out_;
  OutputFormat format_;
  bool quiet_;
  bool with_rows_;
};

}  // namespace korvane
