#include <windows.h>

#include "interrupt_signal.h"

namespace korvane {
namespace {

struct SignalFlags {
  std::atomic<bool> interrupted{false};
  std::atomic<unsigned> hangups{0};
};
SignalFlags flags;

// Windows calls this on a thread of its own for Ctrl+C, Ctrl+Break and a closed console window.
// Answering TRUE keeps the process alive, so that the running jobs end cleanly; for a closed
// window the system ends the process after a grace period anyway.
BOOL WINAPI OnConsoleEvent(DWORD /*event*/) {
  flags.interrupted.store(true);
  return TRUE;
}

}  // namespace

const std::atomic<bool>& InstallInterruptHandlers() {
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  return flags.interrupted;
}

const std::atomic<unsigned>& CountHangups() { return flags.hangups; }

}  // namespace korvane
