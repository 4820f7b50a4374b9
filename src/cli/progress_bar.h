#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>

namespace korvane {

// The text of the progress line: a bar, files done of total, failures and files per second.
std::string ProgressLine(std::size_t done, std::size_t total, std::size_t failed, double seconds);

// One line on a terminal that is rewritten in place while jobs finish, at most ten times a
// second. A disabled bar writes nothing.
class ProgressBar {
 public:
  ProgressBar(std::ostream& err, std::size_t total, bool enabled);

  void JobDone(bool failed);
  // Redraws when due, so the rate moves on while a long job runs.
  void Tick();
  // Erases the line, so that other output can go to the terminal.
  void Clear();
  // Draws the final state and ends the line.
  void Finish();

 private:
  using SteadyClock = std::chrono::steady_clock;
  void Draw();

  std::ostream& err_;
  std::size_t total_;
  bool enabled_;
  std::size_t done_ = 0;
  std::size_t failed_ = 0;
  bool drawn_ = false;
  SteadyClock::time_point start_ = SteadyClock::now();
  SteadyClock::time_point last_draw_{};
};

}  // namespace korvane
