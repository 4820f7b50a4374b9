#include "service_manager.h"

namespace korvane {

// Windows services speak to their manager in another way; the watch there runs as a program.
bool NotifyServiceManager(const std::string& /*state*/) { return false; }

std::uint64_t ServiceWatchdogMicroseconds() { return 0; }

}  // namespace korvane
