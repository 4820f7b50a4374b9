#include "service_manager.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace korvane {
namespace {

struct SocketAddress {
  sockaddr_un address{};
  socklen_t length = 0;
};

// NOTIFY_SOCKET names a socket in the file system ("/run/systemd/notify") or, after an "@",
// in the abstract namespace, whose name is the bytes given, without a terminating NUL. Anything
// that does not fit sun_path whole is refused rather than cut, which would reach another socket.
std::optional<SocketAddress> NotifyAddress(std::string_view text) {
  SocketAddress result;
  result.address.sun_family = AF_UNIX;
  const std::size_t capacity = sizeof result.address.sun_path;
  if (text.size() >= 2 && text.front() == '@') {
    if (text.size() > capacity) return std::nullopt;
    result.address.sun_path[0] = '\0';
    text.substr(1).copy(result.address.sun_path + 1, capacity - 1);
    result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + text.size());
    return result;
  }
  if (text.empty() || text.front() != '/' || text.size() >= capacity) return std::nullopt;
  text.copy(result.address.sun_path, capacity - 1);
  result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + text.size() + 1);
  return result;
}

// A positive decimal number and nothing else; 0 for anything else.
std::uint64_t PositiveDecimal(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end ? value : 0;
}

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

bool NotifyServiceManager(const std::string& state) {
  const char* socket_name = std::getenv("NOTIFY_SOCKET");
  if (!socket_name) return false;
  const std::optional<SocketAddress> target = NotifyAddress(socket_name);
  if (!target) return false;
  // A socket per message: the watch sends a few a second at most, and none stays open between.
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // MSG_NOSIGNAL: a manager that went away is a failed send, not a SIGPIPE.
  const ssize_t sent =
      ::sendto(fd, state.data(), state.size(), MSG_NOSIGNAL,
               reinterpret_cast<const sockaddr*>(&target->address), target->length);
  ::close(fd);
  return sent == static_cast<ssize_t>(state.size());
}

std::uint64_t ServiceWatchdogMicroseconds() {
  const std::uint64_t usec = PositiveDecimal(Variable("WATCHDOG_USEC"));
  // The manager names the process it watches; a child that inherited the variables is not it.
  if (std::getenv("WATCHDOG_PID") &&
      PositiveDecimal(Variable("WATCHDOG_PID")) != static_cast<std::uint64_t>(::getpid())) {
    return 0;
  }
  return usec;
}

}  // namespace korvane
