#pragma once

#include <atomic>

namespace korvane {

// Installs handlers for SIGINT, SIGTERM, SIGHUP and SIGPIPE (on Windows for the console's Ctrl+C,
// Ctrl+Break and close events) that only set the returned flag (all that is safe in a signal
// handler); the converter watches the flag and stops its jobs. The flag
// has to outlive any handler, so it is the one object of the program with static storage.
const std::atomic<bool>& InstallInterruptHandlers();

}  // namespace korvane
