#include "service_notifier.h"

#include <algorithm>
#include <string>

#include "cli/service_manager.h"

namespace korvane {

ServiceNotifier::ServiceNotifier() {
  // Half the interval, so that one late turn of the loop does not yet count as a hang.
  const std::uint64_t usec = ServiceWatchdogMicroseconds();
  if (usec > 0)
    watchdog_every_ms_ = std::max<std::int64_t>(1, static_cast<std::int64_t>(usec / 2000));
}

void ServiceNotifier::Ready(const std::string& status) {
  ready_ = true;
  status_ = status;
  NotifyServiceManager("READY=1\nSTATUS=" + status);
}

void ServiceNotifier::Status(const std::string& status) {
  if (status == status_) return;
  status_ = status;
  NotifyServiceManager("STATUS=" + status);
}

void ServiceNotifier::Alive(std::int64_t now_ms) {
  if (watchdog_every_ms_ == 0 || now_ms - last_alive_ms_ < watchdog_every_ms_) return;
  last_alive_ms_ = now_ms;
  if (ready_) {
    NotifyServiceManager("WATCHDOG=1");
    return;
  }
  // The catch-up converts before the watch is ready; while it goes on, the start may take
  // another two watchdog intervals from now.
  NotifyServiceManager("WATCHDOG=1\nEXTEND_TIMEOUT_USEC=" +
                       std::to_string(watchdog_every_ms_ * 4000));
}

void ServiceNotifier::Stopping() { NotifyServiceManager("STOPPING=1\nSTATUS=stopping"); }

}  // namespace korvane
