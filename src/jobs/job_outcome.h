#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "conversion/conversion_engine.h"
#include "conversion/result_code.h"
#include "jobs/overwrite_answer.h"

namespace korvane {

// The three status cells of a job row.
struct JobStatusCells {
  std::string marked, processed, error;
  bool operator==(const JobStatusCells&) const = default;
};

// The row's status cells after its job: a code of 0 or below removes the mark, sets "A" and
// clears "E"; any other code sets "E" and leaves the mark and "A" as they were.
void ApplyJobOutcome(JobStatusCells& cells, ResultCode code);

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
