#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace korvane {

// What a running watch has done so far.
struct WatchCounts {
  std::size_t folders = 0;    // watched folders that are there (roots given)
  std::size_t waiting = 0;    // arrived files waiting to settle
  std::size_t converted = 0;  // jobs that converted
  std::size_t failed = 0;     // jobs that failed
  friend bool operator==(const WatchCounts&, const WatchCounts&) = default;
};

// "watching 2 folders, 3 waiting, 10 converted, 1 failed"
std::string WatchStatusText(const WatchCounts& counts);

// The watch's status on stderr, written whenever the counts change: on a terminal one line
// rewritten in place, otherwise (a journal, a log file) one line per change.
class WatchStatusLine {
 public:
  WatchStatusLine(std::ostream& err, bool in_place) : err_(err), in_place_(in_place) {}

  void Show(const WatchCounts& counts);
  // Erases the line on a terminal, so that a message can go there; the next Show draws it again.
  void Clear();
  // Ends the line on a terminal, so that what follows starts on a line of its own.
  void Finish();

 private:
  std::ostream& err_;
  bool in_place_;
  bool drawn_ = false;
  bool shown_once_ = false;
  WatchCounts shown_;
};

}  // namespace korvane
