/*
 * Turns a count of finished files and the elapsed time into the counter and time-left texts of the
 * progress display.
 */
#include "run_progress.h"

#include <cstdio>

namespace korvane {

ProgressView RunProgress::View(std::int64_t now_ms) const {
  ProgressView view;
  view.done = done_;
  view.total = total_;
  view.counter = open_ended_ ? std::to_string(done_) + " gefunden"
                             : std::to_string(done_) + " / " + std::to_string(total_);
  // A scan has total 0, which gives an estimate of -1 and so an empty text.
  view.time_left = TimeLeftText(EstimatedSecondsLeft(done_, total_, now_ms - start_ms_));
  return view;
}

std::int64_t EstimatedSecondsLeft(int done, int total, std::int64_t elapsed_ms) {
  if (total <= 0 || done < kFilesBeforeEstimate || done > total || elapsed_ms < 0) return -1;
  // With 3 of 10 files done in 5000 ms, 5000 * 7 / 3 gives 11666 ms, which rounds up to 12 s. The
  // check above also keeps done from being zero here.
  const std::int64_t left_ms = elapsed_ms * (total - done) / done;
  // Rounded up: "0 s" while a file is still running would say it is over.
  return (left_ms + 999) / 1000;
}

std::string TimeLeftText(std::int64_t seconds) {
  if (seconds < 0) return "";
  char text[48];
  if (seconds < 60) {
    std::snprintf(text, sizeof text, "noch ca. %lld s", static_cast<long long>(seconds));
  } else if (seconds < 3600) {
    std::snprintf(text, sizeof text, "noch ca. %lld:%02lld min",
                  static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "noch ca. %lld:%02lld:%02lld h",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
  }
  return text;
}

}  // namespace korvane
