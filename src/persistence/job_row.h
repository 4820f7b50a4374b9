#pragma once

#include <string>

namespace korvane {

// What became of a job row's conversions: converted, failed, or failed after an earlier
// conversion (a row marked again keeps having been converted when its next run fails).
enum class JobStatus { Open, Converted, Failed, FailedAfterConverted };

inline bool IsConverted(JobStatus status) {
  return status == JobStatus::Converted || status == JobStatus::FailedAfterConverted;
}
inline bool IsFailed(JobStatus status) {
  return status == JobStatus::Failed || status == JobStatus::FailedAfterConverted;
}
inline JobStatus MakeJobStatus(bool converted, bool failed) {
  if (converted) return failed ? JobStatus::FailedAfterConverted : JobStatus::Converted;
  return failed ? JobStatus::Failed : JobStatus::Open;
}

// One job: marked for the next run or not, what became of it, its source and its target.
struct JobRow {
  bool marked = false;
  JobStatus status = JobStatus::Open;
  std::string source, target;
  bool operator==(const JobRow&) const = default;
};

}  // namespace korvane
