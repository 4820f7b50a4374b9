/*
 * Runs a program as a child process with its output redirected, then waits for it with a time
 * limit. SpawnProgram yields the process id that WaitForExit takes to collect the result.
 */
#include "spawned_process_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace korvane::testing {
namespace {

void AddOutput(posix_spawn_file_actions_t& actions, int fd, const std::string& file) {
  if (file.empty()) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, fd, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
}

}  // namespace

pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& out_file, const std::string& err_file) {
  // argv needs pointers to writable characters, so the arguments are copied; the copies must stay
  // unchanged until posix_spawn returns. Arguments {"a", "b"} give argv {program, "a", "b",
  // nullptr}.
  std::vector<std::string> copies = args;
  std::string name = program;
  std::vector<char*> argv = {name.data()};
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  AddOutput(actions, STDOUT_FILENO, out_file);
  AddOutput(actions, STDERR_FILENO, err_file);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

int WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // waitpid has no time limit of its own, so WNOHANG makes it return 0 at once while the child
  // still runs, and the loop asks again about every millisecond.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    // After the kill, the second waitpid blocks until the child is gone and collects it, so no
    // zombie process remains.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // An exit code of 3 gives 3; a child ended by SIGKILL, signal 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace korvane::testing
