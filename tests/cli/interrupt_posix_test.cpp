// Linux only (hence _posix): the signals are sent to children started with posix_spawn.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/temp_folder.h"

extern char** environ;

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

// Starts the converter with stdout into out_file and returns its process id.
pid_t Spawn(const std::vector<std::string>& args, const std::string& out_file) {
  std::vector<char*> argv;
  std::string program = KORVANE_CONVERT_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// The exit status, or -1 when the process did not end in time (it is then killed).
int WaitForExit(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(1ms);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
    for (int i = 0; i < 6; ++i) {
      const std::string name = "gross" + std::to_string(i);
      if (i > 0) fsys::create_hard_link(dir / "gross0.fmc", dir / (name + ".fmc"));
      args.push_back(dir / (name + ".fmc"));
    }
    const pid_t pid = Spawn(args, dir / "out.txt");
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
    for (int i = 0; i < 6; ++i) {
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
