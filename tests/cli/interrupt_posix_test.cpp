// Linux only (hence _posix): the signals are sent to children started with posix_spawn.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/spawned_process_posix.h"
#include "support/temp_folder.h"

namespace korvane::testing {
namespace {

namespace fsys = std::filesystem;
using namespace std::chrono_literals;

// An FMC file of many line blocks: converting one takes long enough to be interrupted.
std::string BigDrawing(int blocks) {
  std::string text;
  text.reserve(static_cast<std::size_t>(blocks) * 48);
  for (int i = 0; i < blocks; ++i) {
    text += "[NCAD400]\r\nSPX=" + std::to_string(i % 1000) +
            "\r\nSPY=0\r\nEPX=10\r\nEPY=" + std::to_string(i % 777) + "\r\n";
  }
  return text;
}

// Enough jobs that some are still to come when the first target appears, however fast the
// machine converts one and however late the signal arrives on a loaded one.
constexpr int kJobs = 24;

struct InterruptCase {
  int signal;
  const char* jobs;
};

// A closed pipe on stdout counts as an interrupt too, so that no target is left half written.
// The signal comes once the first target appears: the running jobs end with 11 and lose their
// targets, finished jobs keep theirs, and no job starts afterwards.
TEST(Interrupt, StopsRunningJobsRemovesTheirTargetsAndExitsWithThree) {
  for (const InterruptCase c :
       {InterruptCase{SIGINT, "2"}, InterruptCase{SIGTERM, "1"}, InterruptCase{SIGPIPE, "2"}}) {
    SCOPED_TRACE(c.signal);
    TempFolder dir;
    WriteFileBytes(dir / "gross0.fmc", BigDrawing(400000));
    std::vector<std::string> args = {"-j", c.jobs, "--no-progress"};
    for (int i = 0; i < kJobs; ++i) {
      const std::string name = "gross" + std::to_string(i);
      if (i > 0) fsys::create_hard_link(dir / "gross0.fmc", dir / (name + ".fmc"));
      args.push_back(dir / (name + ".fmc"));
    }
    const pid_t pid = SpawnProgram(KORVANE_CONVERT_PATH, args, dir / "out.txt");
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!fsys::exists(dir.path() / "gross0.dxf") &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
    }
    ::kill(pid, c.signal);
    ASSERT_EQ(WaitForExit(pid, 60s), 3);

    const std::string out = ReadFileBytes(dir / "out.txt");
    int stopped = 0;
    for (int i = 0; i < kJobs; ++i) {
      const std::string target = dir / ("gross" + std::to_string(i) + ".dxf");
      const std::string head = "Fehlerstatus: ";
      const std::size_t at = out.find(" Zieldatei:  " + target + "\r\n");
      if (at == std::string::npos) {
        EXPECT_FALSE(fsys::exists(target)) << "a job started after the interrupt: " << target;
        continue;
      }
      const std::size_t line = out.rfind(head, at);
      const std::string code = out.substr(line + head.size(), 2);
      if (code == "11") {
        ++stopped;
        EXPECT_FALSE(fsys::exists(target)) << target;
      } else {
        EXPECT_EQ(code, "0\r") << target;
        EXPECT_TRUE(fsys::exists(target)) << target;
      }
    }
    EXPECT_GE(stopped, 1) << out;
  }
}

}  // namespace
}  // namespace korvane::testing
