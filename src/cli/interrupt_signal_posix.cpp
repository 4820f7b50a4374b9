#include "interrupt_signal.h"

#include <csignal>

namespace korvane {
namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void OnInterrupt(int /*signal*/) { interrupted.store(true); }

}  // namespace

const std::atomic<bool>& InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // Restart interrupted system calls: the file operations of running jobs go on unharmed.
  action.sa_flags = SA_RESTART;
  // A closed terminal or a reader that went away (korvane-convert ... | head) would otherwise
  // kill the process in the middle of writing a target and leave it half written.
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(signal, &action, nullptr);
  return interrupted;
}

}  // namespace korvane
