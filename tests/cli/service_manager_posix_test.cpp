// The notify protocol below the watch: which NOTIFY_SOCKET addresses reach a socket, and which
// watchdog settings count, read from this process's environment.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/service_manager.h"
#include "support/temp_folder.h"

namespace korvane::testing {
namespace {

// Sets a variable (or, with nullopt, removes it) and puts back what was there before.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Put(value);
  }
  ~ScopedVariable() { Put(old_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void Put(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

// A datagram socket bound the way a manager binds its notify socket: at a path, or with a
// leading "@" at exactly that name in the abstract namespace.
class Listener {
 public:
  explicit Listener(const std::string& name) : abstract_(!name.empty() && name.front() == '@') {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path needs room for its terminating NUL, an abstract name does not.
    const std::size_t length = name.size() + (abstract_ ? 0 : 1);
    if (fd_ < 0 || name.empty() || length > sizeof address.sun_path) return;
    name.copy(address.sun_path, name.size());
    if (abstract_) address.sun_path[0] = '\0';
    bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address),
                    static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length)) == 0;
    if (bound_ && !abstract_) path_ = name;
  }
  ~Listener() {
    if (fd_ >= 0) ::close(fd_);
    // A path stays taken until its file goes.
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  bool Bound() const { return bound_; }

  // What arrived; a sender has finished by the time the call returns, so no wait is needed.
  std::optional<std::string> Received() {
    pollfd waiting{fd_, POLLIN, 0};
    if (::poll(&waiting, 1, 0) != 1) return std::nullopt;
    char bytes[4096];
    const ssize_t got = ::recv(fd_, bytes, sizeof bytes, 0);
    if (got < 0) return std::nullopt;
    return std::string(bytes, static_cast<std::size_t>(got));
  }

 private:
  bool abstract_;
  int fd_ = -1;
  bool bound_ = false;
  std::string path_;
};

// A name padded with 'x' to the given length.
std::string Padded(std::string name, std::size_t length) {
  name.resize(length, 'x');
  return name;
}

constexpr std::size_t kPathCapacity = sizeof(sockaddr_un{}.sun_path);

struct AddressCase {
  const char* name;
  std::string listen_at;      // where the manager's socket is bound
  std::string notify_socket;  // what NOTIFY_SOCKET says
  bool reaches;
};

// An address that fits reaches the socket; one that does not fit, is relative or empty is no
// manager, and nothing is sent, not even to the socket that a cut or misread address would hit.
TEST(ServiceManager, SendsOnlyToAnAddressThatFitsWhole) {
  TempFolder dir;
  const std::string folder = dir.path().string();
  ASSERT_LT(folder.size() + 10, kPathCapacity - 1) << folder;
  const std::string longest_path = Padded(folder + "/long-", kPathCapacity - 1);
  // Unique per run, since the abstract namespace is shared by the whole machine.
  const std::string abstract = "@korvane-test-" + std::to_string(::getpid()) + "-";
  const std::string longest_abstract = Padded(abstract + "long-", kPathCapacity);
  const std::string relative =
      std::filesystem::relative(dir.path() / "relative.sock", std::filesystem::current_path());

  const std::vector<AddressCase> cases = {
      {"path", folder + "/notify.sock", folder + "/notify.sock", true},
      {"abstract name", abstract + "notify", abstract + "notify", true},
      {"longest path", longest_path, longest_path, true},
      {"longest abstract name", longest_abstract, longest_abstract, true},
      {"path one byte too long", longest_path, longest_path + "y", false},
      {"abstract name one byte too long", longest_abstract, longest_abstract + "y", false},
      {"relative path", folder + "/relative.sock", relative, false},
      {"empty", folder + "/empty.sock", "", false},
      {"no socket there", folder + "/bound.sock", folder + "/missing.sock", false},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.name);
    Listener manager(c.listen_at);
    ASSERT_TRUE(manager.Bound()) << c.listen_at;
    ScopedVariable socket("NOTIFY_SOCKET", c.notify_socket);

    const std::string state = "READY=1\nSTATUS=ok";
    EXPECT_EQ(NotifyServiceManager(state), c.reaches);
    EXPECT_EQ(manager.Received(), c.reaches ? std::optional(state) : std::nullopt);
    // The variable stays for the next message.
    EXPECT_STREQ(std::getenv("NOTIFY_SOCKET"), c.notify_socket.c_str());
  }
}

TEST(ServiceManager, NoNotifySocketIsNoManager) {
  ScopedVariable socket("NOTIFY_SOCKET", std::nullopt);
  EXPECT_FALSE(NotifyServiceManager("READY=1"));
}

struct WatchdogCase {
  const char* name;
  std::optional<std::string> usec;
  std::optional<std::string> pid;
  std::uint64_t expected;
};

TEST(ServiceManager, WatchdogIntervalOnlyWhenItIsOursAndValid) {
  const std::string ours = std::to_string(::getpid());
  const std::string other = std::to_string(::getpid() + 1);
  const std::vector<WatchdogCase> cases = {
      {"interval", "200000", std::nullopt, 200000},
      {"largest interval", "18446744073709551615", std::nullopt, 18446744073709551615u},
      {"no variable", std::nullopt, std::nullopt, 0},
      {"zero", "0", std::nullopt, 0},
      {"empty", "", std::nullopt, 0},
      {"garbage", "soon", std::nullopt, 0},
      {"number with garbage after it", "200000us", std::nullopt, 0},
      {"negative", "-200000", std::nullopt, 0},
      {"signed", "+200000", std::nullopt, 0},
      {"leading space", " 200000", std::nullopt, 0},
      {"too large", "18446744073709551616", std::nullopt, 0},
      {"our pid", "200000", ours, 200000},
      {"another process's pid", "200000", other, 0},
      {"pid garbage", "200000", "self", 0},
      {"pid empty", "200000", "", 0},
  };
  for (const WatchdogCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVariable usec("WATCHDOG_USEC", c.usec);
    ScopedVariable pid("WATCHDOG_PID", c.pid);

    EXPECT_EQ(ServiceWatchdogMicroseconds(), c.expected);
    EXPECT_EQ(std::getenv("WATCHDOG_USEC") != nullptr, c.usec.has_value());
  }
}

}  // namespace
}  // namespace korvane::testing
