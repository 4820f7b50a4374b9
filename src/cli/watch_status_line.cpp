/*
 * Writes the watch's counts as a status line; drawn_ tracks whether one stands unended on the
 * terminal, and so whether Clear and Finish write anything.
 */
#include "watch_status_line.h"

#include <ostream>

namespace korvane {
namespace {

// Erasing to the line's end keeps a shorter text from leaving a longer one's tail.
constexpr const char* kEraseLine = "\r\x1b[K";

std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string WatchStatusText(const WatchCounts& counts) {
  return "watching " + Counted(counts.folders, "folder", "folders") + ", " +
         std::to_string(counts.waiting) + " waiting, " + std::to_string(counts.converted) +
         " converted, " + std::to_string(counts.failed) + " failed";
}

void WatchStatusLine::Show(const WatchCounts& counts) {
  // shown_once_ lets first counts of all zeros through; after Clear, equal counts are drawn again
  // in place.
  if (shown_once_ && counts == shown_ && (drawn_ || !in_place_)) return;
  shown_ = counts;
  shown_once_ = true;
  if (in_place_) {
    err_ << kEraseLine << "korvane-convert: " << WatchStatusText(counts) << std::flush;
    drawn_ = true;
  } else {
    err_ << "korvane-convert: " << WatchStatusText(counts) << '\n' << std::flush;
  }
}

void WatchStatusLine::Clear() {
  if (!drawn_) return;
  err_ << kEraseLine;
  drawn_ = false;
}

void WatchStatusLine::Finish() {
  // Not in place, drawn_ stays false, as Show has already ended its line.
  if (!drawn_) return;
  err_ << '\n';
  drawn_ = false;
}

}  // namespace korvane
