#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace korvane::testing {

// Starts program with args (without the program's own name), its stdout and stderr written into
// the given files; an empty name sends that stream to /dev/null. Returns the process id, or -1.
pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& out_file, const std::string& err_file = "");

// The child's exit status, 128 + the signal that ended it, or -1 when it did not end within
// limit (it is killed then).
int WaitForExit(pid_t pid, std::chrono::milliseconds limit);

}  // namespace korvane::testing
