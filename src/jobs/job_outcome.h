#pragma once

#include <cstdint>
#include <functional>

#include "conversion/conversion_engine.h"
#include "conversion/result_code.h"
#include "jobs/overwrite_answer.h"
#include "persistence/job_row.h"

namespace korvane {

// The row's mark and status after its job: a code of 0 or below removes the mark and makes it
// converted (an earlier failure forgotten); any other code makes it failed and leaves the mark
// and an earlier conversion as they were.
void ApplyJobOutcome(JobRow& row, ResultCode code);

// What the batch run's calls of the job for one row ended with.
struct BatchJobOutcome {
  // The last call's result; its code is kCancelledAtPrompt when the user cancelled at the
  // question.
  ConversionResult result;
  // Whether the real conversion ran.
  bool converted = false;
};

// The batch run's two calls of the job for one row: unless overwrite_all is on, the job first
// only tests whether the target exists, and ask_overwrite decides about an existing one ("Alle
// überschreiben" turns overwrite_all on, "Abbrechen" sets the engine's StopRequested and the
// code kCancelledAtPrompt); then the real conversion runs when there is nothing in its way.
BatchJobOutcome ConvertBatchJob(ConversionEngine& engine, const ConversionRequest& job,
                                bool& overwrite_all,
                                const std::function<OverwriteAnswer()>& ask_overwrite);

}  // namespace korvane
