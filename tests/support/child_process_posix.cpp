/*
 * Forks, runs the work in the child, and turns its wait status and resource usage into a
 * ChildOutcome. The child may first put itself under a file size limit, which the parent never
 * sees. The parent blocks until the child ends.
 */
#include "support/child_process.h"

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>

#include "support/file_size_limit.h"

namespace korvane::testing {

ChildOutcome RunInChild(const std::function<int()>& work, std::size_t file_size_limit) {
  std::fflush(nullptr);  // nothing buffered may be written twice
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // _exit runs no destructor: the limit holds until the child ends.
    std::optional<FileSizeLimit> limit;
    if (file_size_limit > 0) {
      limit.emplace(file_size_limit);
      if (!limit->active()) ::_exit(255);
    }
    // Only the low byte reaches the parent: 27 stays 27, but 300 would arrive as 44.
    const int result = work();
    ::_exit(result & 0xFF);
  }
  ChildOutcome outcome;
  // A failed fork leaves the defaults, exited false and signal 0.
  if (pid < 0) return outcome;
  int status = 0;
  rusage usage{};
  pid_t waited;
  // A signal handled in the parent can interrupt the wait, so it is repeated.
  do {
    waited = ::wait4(pid, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (waited != pid) return outcome;
  outcome.max_rss_kb = usage.ru_maxrss;
  if (WIFEXITED(status)) {
    outcome.exited = true;
    outcome.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
  }
  return outcome;
}

}  // namespace korvane::testing
