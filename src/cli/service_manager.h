#pragma once

#include <cstdint>
#include <string>

namespace korvane {

// The bare messages to the service manager that started this process as a notify service
// (systemd's Type=notify): a datagram to its notify socket on Linux, nothing elsewhere. Both read
// the environment the manager set (NOTIFY_SOCKET, WATCHDOG_USEC, WATCHDOG_PID) and leave it as
// it is.

// Sends state lines such as "READY=1" or "STATUS=…"; false when no manager listens.
bool NotifyServiceManager(const std::string& state);

// The manager's watchdog interval in microseconds, or 0 when it keeps no watchdog on us.
std::uint64_t ServiceWatchdogMicroseconds();

}  // namespace korvane
