#pragma once

#include <cstdint>
#include <string>

namespace korvane {

// What the watch tells a service manager that started it (systemd's Type=notify), and when:
// ready once every folder is watched and the catch-up is done, the counts as its status
// whenever they change, and, from the watch loop, that the loop still turns, at half of the
// manager's watchdog interval, so that a loop that hangs is restarted; before it is ready, that
// also extends the start's timeout, so that a long catch-up is not taken for a start that
// hangs. Nothing is sent when no manager listens.
class ServiceNotifier {
 public:
  ServiceNotifier();

  void Ready(const std::string& status);
  // Sent only when it differs from the status sent last.
  void Status(const std::string& status);
  // Called from the loop, now_ms from a steady clock; sends WATCHDOG=1 when it is due.
  void Alive(std::int64_t now_ms);
  void Stopping();

 private:
  std::int64_t watchdog_every_ms_ = 0;  // 0: the manager keeps no watchdog
  std::int64_t last_alive_ms_ = 0;
  bool ready_ = false;
  std::string status_;
};

}  // namespace korvane
