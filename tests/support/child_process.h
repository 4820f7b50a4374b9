#pragma once

#include <cstddef>
#include <functional>

namespace korvane::testing {

// What a piece of work run in a child process reported, and what it cost.
struct ChildOutcome {
  bool exited = false;  // ended through exit, not by a signal
  int exit_code = -1;   // the work's result, 0 to 255
  int signal = 0;       // the signal that ended it, if any
  long max_rss_kb = 0;  // peak resident memory of the child
  double seconds = 0;   // wall-clock time
};

// Runs work in a forked child and reports its result through the exit status, so that a limit
// set for the child, a crash or a runaway allocation never touches the test process. With
// file_size_limit set, no file of the child can grow beyond that many bytes: a write past it
// fails with EFBIG (root included), and the SIGXFSZ it would raise is ignored.
ChildOutcome RunInChild(const std::function<int()>& work, std::size_t file_size_limit = 0);

}  // namespace korvane::testing
