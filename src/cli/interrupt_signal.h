#pragma once

#include <atomic>

namespace korvane {

// Installs handlers for SIGINT, SIGTERM, SIGHUP and SIGPIPE (on Windows for the console's Ctrl+C,
// Ctrl+Break and close events) that only set the returned flag (all that is safe in a signal
// handler); the converter watches the flag and stops its jobs. The flags of this header have
// to outlive any handler, so they are the one object of the program with static storage.
const std::atomic<bool>& InstallInterruptHandlers();

// From now on SIGHUP no longer interrupts but counts up the returned number: a service that
// runs for weeks takes it as the request to read its settings again. Windows has no such
// signal; its count stays 0.
const std::atomic<unsigned>& CountHangups();

}  // namespace korvane
