#pragma once

#include <cstdint>
#include <string>

#include "desktop/window_layer.h"

namespace korvane {

// An estimate waits for this many finished files: the first ones say little about the rest.
inline constexpr int kFilesBeforeEstimate = 3;

// The progress of one batch run (rows done of the rows marked) or folder scan (files found so
// far, with no end known). Times are milliseconds of a monotonic clock.
class RunProgress {
 public:
  RunProgress() = default;
  static RunProgress Batch(int total, std::int64_t start_ms) { return {false, total, start_ms}; }
  static RunProgress Scan(std::int64_t start_ms) { return {true, 0, start_ms}; }

  void StepDone() { ++done_; }
  int Done() const { return done_; }
  // What the button panel shows at now_ms.
  ProgressView View(std::int64_t now_ms) const;

 private:
  RunProgress(bool open_ended, int total, std::int64_t start_ms)
      : open_ended_(open_ended), total_(total), start_ms_(start_ms) {}

  bool open_ended_ = false;
  int total_ = 0;
  int done_ = 0;
  std::int64_t start_ms_ = 0;
};

// Seconds still needed for the files not yet done, at the average pace of those done; -1 while
// fewer than kFilesBeforeEstimate are done or the end is not known.
std::int64_t EstimatedSecondsLeft(int done, int total, std::int64_t elapsed_ms);

// "noch ca. 45 s", "noch ca. 3:07 min", "noch ca. 1:02:03 h"; empty for a negative estimate.
std::string TimeLeftText(std::int64_t seconds);

}  // namespace korvane
