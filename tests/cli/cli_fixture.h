#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json_fwd.hpp>

#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "platform/date_time.h"
#include "platform/file_system.h"
#include "support/fixed_clock.h"
#include "support/temp_folder.h"

namespace korvane::testing {

// A line and a point; converts with 0.
inline const std::string kDrawing =
    "[NCAD400]\r\nSPX=0\r\nSPY=0\r\nEPX=10\r\nEPY=0\r\n[NCAD404]\r\nX=5\r\nY=7\r\n";
// Another drawing, so that tests can tell which source a target came from.
inline const std::string kOtherDrawing =
    "[NCAD400]\r\nSPX=1\r\nSPY=2\r\nEPX=3\r\nEPY=4\r\n[NCAD403]\r\nMPX=0\r\nMPY=0\r\nR=2\r\n";
// Fewer than 3 lines: the job fails with 55.
inline const std::string kTooShort = "[NCAD404]\r\n";

struct CommandRun {
  int exit_code;
  std::string out;
  std::string err;
};

// korvane-convert run in-process on the real file system below a fresh temporary folder, with
// a fixed clock, a fixed program path for the run log and -j 2 unless the arguments say else.
class CliTest : public ::testing::Test {
 protected:
  static constexpr const char* kProgramPath = "/opt/korvane/korvane-convert";

  CommandRun Convert(const std::vector<std::string>& args);
  // Writes a file below the temporary folder, creating its folders.
  void Put(const std::string& relative, const std::string& bytes);
  std::string Read(const std::string& relative) const { return ReadFileBytes(dir / relative); }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(PathFromText(dir / relative));
  }

  TempFolder dir;
  std::unique_ptr<FileSystem> fs = MakeNativeFileSystem();
  FixedClock clock;
  // What the command reads from stdin, and the environment variables it sees.
  std::string stdin_text;
  std::map<std::string, std::string> variables;
};

// Every regular file below root with its bytes, by its path relative to root with "/" between
// folders on every system.
std::map<std::string, std::string> TreeContent(const std::filesystem::path& root);

// The objects of a JSON-lines output (--format json), one per line, in order.
std::vector<nlohmann::json> JsonLines(const std::string& text);

}  // namespace korvane::testing
