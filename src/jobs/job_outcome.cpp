/*
 * Runs one row's job through the engine, with a target test first where needed, and turns a result
 * code into the row's mark and status. The two functions share no state; the code passed to
 * ApplyJobOutcome decides the row.
 */
#include "job_outcome.h"

#include "conversion/conversion_engine.h"

namespace korvane {

void ApplyJobOutcome(JobRow& row, ResultCode code) {
  if (code <= result_code::kConverted) {
    row.marked = false;
    row.status = JobStatus::Converted;
  } else {
    // The converted part is read from the old status, so a row converted earlier that fails now
    // carries both.
    row.status = MakeJobStatus(IsConverted(row.status), true);
  }
}

BatchJobOutcome ConvertBatchJob(ConversionEngine& engine, const ConversionRequest& job,
                                bool& overwrite_all,
                                const std::function<OverwriteAnswer()>& ask_overwrite) {
  ConversionRequest request = job;
  BatchJobOutcome outcome;
  bool overwrite = false;
  if (!overwrite_all) {
    request.check_target_only = true;
    outcome.result = engine.ConvertFile(request);
    if (outcome.result.code == result_code::kTargetExists) {
      switch (ask_overwrite()) {
        case OverwriteAnswer::Overwrite:
          overwrite = true;
          break;
        case OverwriteAnswer::OverwriteAll:
          overwrite = true;
          // This is the caller's variable, so later rows run with it skip both the test and the
          // question.
          overwrite_all = true;
          break;
        case OverwriteAnswer::Skip:
          break;
        case OverwriteAnswer::Cancel:
          engine.StopRequested = true;
          outcome.result.code = result_code::kCancelledAtPrompt;
          break;
      }
    }
    // After Skip the code is still kTargetExists, so the job ends here with converted false. A
    // test that failed for another reason ends here too, without a question.
    if (outcome.result.code != result_code::kConverted && !overwrite && !overwrite_all) {
      return outcome;
    }
  }
  request.check_target_only = false;
  outcome.result = engine.ConvertFile(request);
  outcome.converted = true;
  return outcome;
}

}  // namespace korvane
