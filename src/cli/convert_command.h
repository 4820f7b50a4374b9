#pragma once

#include <atomic>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/convert_options.h"

namespace korvane {

class Clock;
class FileSystem;

// What the converter takes from the process around it; tests put in their own.
struct ConvertEnvironment {
  // Set when the user interrupts (SIGINT, SIGTERM); nullptr: never.
  const std::atomic<bool>* interrupted = nullptr;
  // The run log's clock; nullptr: the machine's.
  Clock* clock = nullptr;
  // Decides whether the progress line is shown when neither --progress nor --no-progress is given.
  bool stderr_is_terminal = false;
  // The full path of the running program, for the run log's start entry.
  std::string program_path;
  // What -j stands at when it is not given; 0: the number of cores.
  unsigned default_jobs = 0;
  // What --files-from - reads; nullptr: nothing.
  std::istream* in = nullptr;
  // Makes SIGHUP a request to read the settings again instead of an interrupt, and returns the
  // count of such requests so far; unset: none ever comes.
  std::function<const std::atomic<unsigned>*()> count_hangups;
  // An environment variable's value, or nullptr when it is not set; empty: none is set.
  std::function<const char*(const char*)> variable;
};

// The whole headless converter as a function over injected streams, so that tests can run it
// in-process: args excludes the program name. Returns the exit status.
int RunConvertCommand(const std::vector<std::string>& args, FileSystem& fs, std::ostream& out,
                      std::ostream& err, const ConvertEnvironment& env = {});

}  // namespace korvane
