#pragma once

#include <iosfwd>
#include <vector>
#include <string>

namespace korvane {

class FileSystem;

// Exit codes of korvane-convert.
inline constexpr int kExitAllConverted = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;

// The whole headless converter as a function over injected streams, so that tests can run it
// in-process: args excludes the program name.
int RunConvertCommand(const std::vector<std::string>& args, FileSystem& fs, std::ostream& out,
                      std::ostream& err);

}  // namespace korvane
