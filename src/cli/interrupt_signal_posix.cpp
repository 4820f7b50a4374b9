#include "interrupt_signal.h"

#include <csignal>

namespace korvane {
namespace {

struct SignalFlags {
  std::atomic<bool> interrupted{false};
  std::atomic<bool> count_hangups{false};
  std::atomic<unsigned> hangups{0};
};
SignalFlags flags;
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
static_assert(std::atomic<unsigned>::is_always_lock_free, "and a lock-free count");

extern "C" void OnInterrupt(int signal) {
  if (signal == SIGHUP && flags.count_hangups.load()) {
    flags.hangups.fetch_add(1);
  } else {
    flags.interrupted.store(true);
  }
}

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
  return flags.interrupted;
}

const std::atomic<unsigned>& CountHangups() {
  flags.count_hangups.store(true);
  return flags.hangups;
}

}  // namespace korvane
