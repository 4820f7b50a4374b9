// korvane-convert --watch started as systemd starts a Type=notify service: a datagram socket of
// the test's own stands in for systemd's notify socket.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "cli/service_notifier.h"
#include "cli_fixture.h"
#include "support/spawned_process_posix.h"

namespace korvane::testing {
namespace {

using namespace std::chrono_literals;

class NotifySocket {
 public:
  explicit NotifySocket(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    bound_ = fd_ >= 0 && path.size() < sizeof address.sun_path &&
             ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~NotifySocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Bound() const { return bound_; }

  // The next message, or nothing when none comes within limit.
  std::optional<std::string> Receive(std::chrono::milliseconds limit) {
    pollfd waiting{fd_, POLLIN, 0};
    if (::poll(&waiting, 1, static_cast<int>(limit.count())) != 1) return std::nullopt;
    char bytes[4096];
    const ssize_t got = ::recv(fd_, bytes, sizeof bytes, 0);
    if (got < 0) return std::nullopt;
    return std::string(bytes, static_cast<std::size_t>(got));
  }

 private:
  int fd_ = -1;
  bool bound_ = false;
};

pid_t SpawnWatch(const std::string& socket, const std::vector<std::string>& environment,
                 const std::vector<std::string>& watch_args) {
  std::vector<std::string> args = {"NOTIFY_SOCKET=" + socket};
  args.insert(args.end(), environment.begin(), environment.end());
  args.push_back(KORVANE_CONVERT_PATH);
  args.push_back("--watch");
  args.insert(args.end(), watch_args.begin(), watch_args.end());
  return SpawnProgram("/usr/bin/env", args, "");
}

std::size_t CountOf(const std::vector<std::string>& messages, const std::string& message) {
  return static_cast<std::size_t>(std::count(messages.begin(), messages.end(), message));
}

struct WatchdogCase {
  const char* name;
  std::vector<std::string> environment;
  bool pings;
};

class ServiceNotify : public CliTest {};

// Ready once the folder is watched and walked, the counts as the status whenever they change,
// WATCHDOG=1 from the loop only when systemd keeps a watchdog, and stopping at SIGTERM.
TEST_F(ServiceNotify, TellsReadinessCountsAndThatTheLoopTurns) {
  const std::vector<WatchdogCase> cases = {
      {"watchdog of 200 ms", {"WATCHDOG_USEC=200000"}, true},
      {"no watchdog", {}, false},
  };
  for (const WatchdogCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string hot = std::string("hot-") + (c.pings ? "a" : "b");
    Put(hot + "/gut.fmc", kDrawing);
    Put(hot + "/kurz.fmc", kTooShort);
    // Times ahead of the clock: the catch-up leaves both to settle by watching, after ready.
    for (const char* name : {"/gut.fmc", "/kurz.fmc"}) {
      std::filesystem::last_write_time(dir / (hot + name),
                                       std::filesystem::file_time_type::clock::now() + 1h);
    }
    const std::string socket_path = dir / (hot + ".sock");
    NotifySocket socket(socket_path);
    ASSERT_TRUE(socket.Bound()) << socket_path;
    const pid_t pid = SpawnWatch(socket_path, c.environment, {"--settle", "0.1", dir / hot});
    ASSERT_GT(pid, 0);

    const std::string done = "STATUS=watching 1 folder, 0 waiting, 1 converted, 1 failed";
    std::vector<std::string> messages;
    const auto Collect = [&](std::chrono::steady_clock::time_point until, auto enough) {
      while (std::chrono::steady_clock::now() < until && !enough()) {
        if (auto message = socket.Receive(50ms)) messages.push_back(*message);
      }
    };
    const auto start = std::chrono::steady_clock::now();
    Collect(start + 20s, [&] { return CountOf(messages, done) > 0; });
    // With a watchdog, two pings after the conversions show that they keep coming; without,
    // a few turns of the loop in which none may come.
    const std::size_t before = messages.size();
    if (c.pings) {
      Collect(start + 20s, [&] {
        return std::count(messages.begin() + static_cast<std::ptrdiff_t>(before), messages.end(),
                          std::string("WATCHDOG=1")) >= 2;
      });
    } else {
      Collect(std::chrono::steady_clock::now() + 500ms, [] { return false; });
    }
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid, 20s), 0);
    while (auto message = socket.Receive(0ms)) messages.push_back(*message);

    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(),
              "READY=1\nSTATUS=watching 1 folder, 2 waiting, 0 converted, 0 failed");
    EXPECT_EQ(CountOf(messages, done), 1u) << ::testing::PrintToString(messages);
    const std::size_t pings = CountOf(messages, "WATCHDOG=1");
    if (c.pings) {
      EXPECT_GE(pings, 2u) << ::testing::PrintToString(messages);
    } else {
      EXPECT_EQ(pings, 0u) << ::testing::PrintToString(messages);
    }
    EXPECT_EQ(messages.back(), "STOPPING=1\nSTATUS=stopping");
    EXPECT_TRUE(Exists(hot + "/gut.dxf"));
  }
}

// The variables systemd sets for its service, in this process for as long as it lives.
class ServiceVariables {
 public:
  ServiceVariables(const std::string& socket, const char* watchdog_usec) {
    ::setenv("NOTIFY_SOCKET", socket.c_str(), 1);
    ::setenv("WATCHDOG_USEC", watchdog_usec, 1);
  }
  ~ServiceVariables() {
    ::unsetenv("NOTIFY_SOCKET");
    ::unsetenv("WATCHDOG_USEC");
  }
};

// Before ready the watch converts its catch-up; a ping then also extends the start's timeout
// by two watchdog intervals, so that systemd does not take a long catch-up for a start that
// hangs. Once ready, a ping is only a ping.
TEST_F(ServiceNotify, PingsBeforeReadyExtendTheStartsTimeout) {
  const std::string socket_path = dir / "in-process.sock";
  NotifySocket socket(socket_path);
  ASSERT_TRUE(socket.Bound()) << socket_path;
  {
    ServiceVariables service(socket_path, "200000");
    ServiceNotifier notifier;
    notifier.Alive(1000);
    notifier.Ready("catch-up done");
    notifier.Alive(2000);
  }
  EXPECT_EQ(socket.Receive(1s), "WATCHDOG=1\nEXTEND_TIMEOUT_USEC=400000");
  EXPECT_EQ(socket.Receive(1s), "READY=1\nSTATUS=catch-up done");
  EXPECT_EQ(socket.Receive(1s), "WATCHDOG=1");
}

// A watch that cannot start never says it is ready, so that systemd reports the start as failed.
TEST_F(ServiceNotify, AWatchThatCannotStartIsNeverReady) {
  const std::string socket_path = dir / "notify.sock";
  NotifySocket socket(socket_path);
  ASSERT_TRUE(socket.Bound()) << socket_path;
  const pid_t pid = SpawnWatch(socket_path, {"WATCHDOG_USEC=200000"}, {dir / "fehlt"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitForExit(pid, 20s), 2);
  EXPECT_EQ(socket.Receive(0ms), std::nullopt);
}

}  // namespace
}  // namespace korvane::testing
