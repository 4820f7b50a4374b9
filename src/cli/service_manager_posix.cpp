#include "service_manager.h"

#include <systemd/sd-daemon.h>

namespace korvane {

bool NotifyServiceManager(const std::string& state) {
  // 0 keeps NOTIFY_SOCKET in the environment: the watch notifies for as long as it runs.
  return ::sd_notify(0, state.c_str()) > 0;
}

std::uint64_t ServiceWatchdogMicroseconds() {
  std::uint64_t usec = 0;
  return ::sd_watchdog_enabled(0, &usec) > 0 ? usec : 0;
}

}  // namespace korvane
