// korvane-convert --watch as a process of its own, for what only a process shows: a kill in the
// middle of a stream of arrivals, a kernel queue that overflows while the watcher is stopped,
// the kernel's limit of watches (lowered in a user namespace of the test's own), a folder the
// watcher's user cannot read (as root through setpriv) and SIGHUP. Linux only, hence _posix.
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "cli_fixture.h"
#include "support/spawned_process_posix.h"

namespace korvane::testing {
namespace {

namespace fsys = std::filesystem;
using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// How often the text occurs in the whole.
std::size_t Occurrences(const std::string& whole, const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = whole.find(text); at != std::string::npos; at = whole.find(text, at + 1)) {
    ++count;
  }
  return count;
}

class WatchProcess : public CliTest {
 protected:
  ~WatchProcess() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      WaitForExit(pid_, 5s);
    }
  }

  // Starts the watch on the folders with a short settle time; a prefix (a program and its
  // arguments) runs it through another program. Returns once it watches.
  void Start(std::vector<std::string> args, std::vector<std::string> prefix = {}) {
    std::vector<std::string> command = prefix;
    command.push_back(program_);
    for (const char* arg : {"--watch", "--settle", "0.2", "--format", "json", "-j", "2"}) {
      command.push_back(arg);
    }
    command.insert(command.end(), args.begin(), args.end());
    const std::string binary = command.front();
    command.erase(command.begin());
    ++runs_;
    pid_ = SpawnProgram(binary, command, OutFile(runs_), ErrFile(runs_));
    ASSERT_GT(pid_, 0);
    ASSERT_TRUE(WaitFor([&] { return Err().find("watching ") != std::string::npos; })) << Err();
  }

  // Ends the running watch with the signal; returns its exit status.
  int End(int signal) {
    ::kill(pid_, signal);
    const int status = WaitForExit(pid_, 10s);
    pid_ = -1;
    return status;
  }

  // Every run's JSON lines so far, and the stderr of the latest run.
  std::string Out() const {
    std::string all;
    for (int run = 1; run <= runs_; ++run) all += ReadFileBytes(OutFile(run));
    return all;
  }
  std::string Err() const { return ReadFileBytes(ErrFile(runs_)); }

  // A copy of the program that every user may run, for a watch as another user.
  void UseCopiedProgram() {
    program_ = dir / "korvane-convert";
    fsys::copy_file(KORVANE_CONVERT_PATH, program_);
    fsys::permissions(program_, fsys::perms::owner_all | fsys::perms::others_read |
                                    fsys::perms::others_exec | fsys::perms::group_read |
                                    fsys::perms::group_exec);
  }

  std::string OutFile(int run) const { return dir / ("out" + std::to_string(run) + ".txt"); }
  std::string ErrFile(int run) const { return dir / ("err" + std::to_string(run) + ".txt"); }

  std::string program_ = KORVANE_CONVERT_PATH;
  pid_t pid_ = -1;
  int runs_ = 0;
};

// SIGKILL in the middle of a stream of arrivals, then a restart: the catch-up converts what the
// first run did not, and every target is complete, the same bytes as a batch run's.
TEST_F(WatchProcess, AKillMidStreamThenARestartLosesAndTearsNothing) {
  constexpr int kFiles = 400;
  const auto name = [](int i) { return "s" + std::to_string(i % 7) + "/teil" + std::to_string(i); };
  fsys::create_directories(dir.path() / "in");
  Start({dir / "in"});
  for (int i = 0; i < kFiles; ++i) {
    Put("in/" + name(i) + ".fmc", i % 3 ? kDrawing : kOtherDrawing);
    if (i == kFiles / 2) {
      // Some are converted by now, some are settling, some are being written.
      std::this_thread::sleep_for(300ms);
      ASSERT_EQ(End(SIGKILL), 128 + SIGKILL);
    }
    std::this_thread::sleep_for(1ms);
  }
  Start({dir / "in"});
  ASSERT_TRUE(WaitFor(
      [&] {
        for (int i = 0; i < kFiles; ++i) {
          if (!Exists("in/" + name(i) + ".dxf")) return false;
        }
        return true;
      },
      30s));
  EXPECT_EQ(End(SIGTERM), 0) << Err();

  for (int i = 0; i < kFiles; ++i)
    Put("batch/" + name(i) + ".fmc", i % 3 ? kDrawing : kOtherDrawing);
  ASSERT_EQ(Convert({dir / "batch"}).exit_code, 0);
  for (int i = 0; i < kFiles; ++i) {
    EXPECT_EQ(Read("in/" + name(i) + ".dxf"), Read("batch/" + name(i) + ".dxf")) << name(i);
  }
  // The first run had converted some before it was killed; those are not done again.
  std::map<std::string, int> conversions;
  for (const nlohmann::json& line : JsonLines(Out())) ++conversions[line["source"]];
  EXPECT_EQ(conversions.size(), static_cast<std::size_t>(kFiles));
  for (const auto& [source, count] : conversions) EXPECT_LE(count, 2) << source;
}

// Events lost in a kernel queue that overflowed while the watcher was stopped: the folders are
// walked again, and what arrived after the overflow is converted all the same.
TEST_F(WatchProcess, AnOverflowedEventQueueLeadsToARescan) {
  std::ifstream limit_file("/proc/sys/fs/inotify/max_queued_events");
  long queue_limit = 0;
  if (!(limit_file >> queue_limit) || queue_limit > 200000) {
    GTEST_SKIP() << "the kernel's event queue is too long to fill here: " << queue_limit;
  }
  fsys::create_directories(dir.path() / "in/lauter");
  Start({dir / "in"});
  ASSERT_EQ(::kill(pid_, SIGSTOP), 0);
  // Each file is two events (created, closed after writing).
  for (long i = 0; i < queue_limit / 2 + 100; ++i) Put("in/lauter/" + std::to_string(i), "x");
  for (const char* late : {"in/a.fmc", "in/b.fmc", "in/c.fmc"}) Put(late, kDrawing);
  ASSERT_EQ(::kill(pid_, SIGCONT), 0);
  ASSERT_TRUE(WaitFor([&] {
    return Exists("in/a.dxf") && Exists("in/b.dxf") && Exists("in/c.dxf");
  })) << Err();
  EXPECT_EQ(End(SIGTERM), 0);
  EXPECT_NE(Err().find("events were lost; the folders are walked again"), std::string::npos)
      << Err();
}

// Past the limit of watches, lowered to 3 in a user namespace, the folders without a watch are
// polled: files arriving in every one of them are converted, and the limit is named.
TEST_F(WatchProcess, FoldersPastTheWatchLimitArePolled) {
  if (!fsys::exists("/usr/bin/unshare") || std::system("/usr/bin/unshare -U -r true") != 0) {
    GTEST_SKIP() << "no user namespace to lower the limit in";
  }
  const std::vector<std::string> folders = {"in/a", "in/b", "in/c", "in/d/e", "in/d/f"};
  for (const std::string& folder : folders) fsys::create_directories(dir.path() / folder);
  Start({dir / "in"}, {"/usr/bin/unshare", "-U", "-r", "/bin/sh", "-c",
                       "echo 3 > /proc/sys/user/max_inotify_watches && exec \"$0\" \"$@\""});
  for (const std::string& folder : folders) Put(folder + "/teil.fmc", kDrawing);
  ASSERT_TRUE(WaitFor([&] {
    for (const std::string& folder : folders) {
      if (!Exists(folder + "/teil.dxf")) return false;
    }
    return true;
  })) << Err();
  EXPECT_EQ(End(SIGTERM), 0);
  const std::string err = Err();
  EXPECT_EQ(Occurrences(err, "the inotify watch limit (user.max_inotify_watches = 3) is reached"),
            1u)
      << err;
  EXPECT_NE(err.find("are polled every 2 s"), std::string::npos) << err;
  EXPECT_EQ(Occurrences(Out(), "\"code\":0"), folders.size()) << Out();
}

// A folder the watcher cannot read is said once, by the walk and the watch alike; the rest of
// the tree goes on being watched.
TEST_F(WatchProcess, AnUnreadableFolderIsReportedOnceAndTheOthersGoOn) {
  Put("in/zu/geheim.fmc", kDrawing);
  Put("in/offen/erst.fmc", kDrawing);
  std::vector<std::string> as_user;
  if (::geteuid() == 0) {
    as_user = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  UseCopiedProgram();
  for (const char* folder : {"", "in", "in/offen"}) {
    fsys::permissions(dir.path() / folder, fsys::perms::all);
  }
  fsys::permissions(dir.path() / "in/zu", fsys::perms::none);
  Start({dir / "in"}, as_user);
  ASSERT_TRUE(WaitFor([&] { return Exists("in/offen/erst.dxf"); })) << Err();
  Put("in/offen/dann.fmc", kDrawing);
  ASSERT_TRUE(WaitFor([&] { return Exists("in/offen/dann.dxf"); })) << Err();
  EXPECT_EQ(End(SIGTERM), 0);
  fsys::permissions(dir.path() / "in/zu", fsys::perms::owner_all);
  EXPECT_FALSE(Exists("in/zu/geheim.dxf"));
  EXPECT_EQ(Occurrences(Err(), "cannot read " + (dir / "in/zu") + "; it is left out"), 1u) << Err();
}

// SIGHUP does not end a watch: it reads the settings again and goes on; SIGTERM ends it with 0.
TEST_F(WatchProcess, AHangupDoesNotEndTheWatch) {
  fsys::create_directories(dir.path() / "in");
  Start({dir / "in"});
  ASSERT_EQ(::kill(pid_, SIGHUP), 0);
  ASSERT_TRUE(WaitFor([&] { return Err().find("SIGHUP") != std::string::npos; })) << Err();
  Put("in/teil.fmc", kDrawing);
  ASSERT_TRUE(WaitFor([&] { return Exists("in/teil.dxf"); })) << Err();
  EXPECT_EQ(End(SIGTERM), 0);
  EXPECT_NE(Err().find("SIGHUP: the target rule was set anew"), std::string::npos) << Err();
}

}  // namespace
}  // namespace korvane::testing
