#include <windows.h>

#include "interrupt_signal.h"

namespace korvane {
namespace {

std::atomic<bool> interrupted{false};

// Windows calls this on a thread of its own for Ctrl+C, Ctrl+Break and a closed console window.
// Answering TRUE keeps the process alive, so that the running jobs end cleanly; for a closed
// window the system ends the process after a grace period anyway.
BOOL WINAPI OnConsoleEvent(DWORD /*event*/) {
  interrupted.store(true);
  return TRUE;
}

}  // namespace

const std::atomic<bool>& InstallInterruptHandlers() {
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  return interrupted;
}

}  // namespace korvane
