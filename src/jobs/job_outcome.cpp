#include "job_outcome.h"

#include "conversion/conversion_engine.h"

namespace korvane {

void ApplyJobOutcome(JobStatusCells& cells, ResultCode code) {
  if (code <= result_code::kConverted) {
    cells.marked.clear();
    cells.processed = "A";
    cells.error.clear();
  } else {
    cells.error = "E";
  }
}

bool ConvertBatchJob(ConversionEngine& engine, bool& overwrite_all,
                     const std::function<OverwriteAnswer()>& ask_overwrite) {
  bool overwrite = false;
  if (!overwrite_all) {
    engine.CheckTargetOnly = true;
    engine.ConvertFile();
    if (engine.result_code == result_code::kTargetExists) {
      switch (ask_overwrite()) {
        case OverwriteAnswer::Overwrite:
          overwrite = true;
          break;
        case OverwriteAnswer::OverwriteAll:
          overwrite = true;
          overwrite_all = true;
          break;
        case OverwriteAnswer::Skip:
          break;
        case OverwriteAnswer::Cancel:
          engine.StopRequested = true;
          engine.result_code = result_code::kCancelledAtPrompt;
          break;
      }
    }
  }
  if (engine.result_code != result_code::kConverted && !overwrite && !overwrite_all) return false;
  engine.CheckTargetOnly = false;
  engine.ConvertFile();
  return true;
}

}  // namespace korvane
