// Linux only (hence _posix): children are started with posix_spawn and killed with SIGKILL.
// The real korvane-convert killed with SIGKILL at many moments of a run of large and small
// conversions: no target name may ever hold a torn document, and a second run with the
// default policy completes the set.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "cli_fixture.h"
#include "support/spawned_process_posix.h"

namespace korvane::testing {
namespace {

namespace fsys = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Lines, arcs and points whose numbers vary with the block, so that every target is different.
std::string Drawing(int blocks, int seed) {
  std::string text = "[LAYER]\r\nNAME=Kontur\r\nFCOL=3\r\n";
  text.reserve(static_cast<std::size_t>(blocks) * 64);
  for (int i = 0; i < blocks; ++i) {
    const std::string a = std::to_string((i * 7 + seed) % 1000);
    const std::string b = std::to_string((i * 13 + seed) % 997) + ".25";
    switch (i % 3) {
      case 0:
        text += "[NCAD400]\r\nLAYER=Kontur\r\nSPX=" + a + "\r\nSPY=" + b + "\r\nEPX=" + b +
                "\r\nEPY=" + a + "\r\n";
        break;
      case 1:
        text +=
            "[NCAD403]\r\nSPX=" + a + "\r\nSPY=0\r\nEPX=0\r\nEPY=" + a + "\r\nMPX=0\r\nMPY=0\r\n";
        break;
      default:
        text += "[NCAD404]\r\nX=" + b + "\r\nY=" + a + "\r\n";
        break;
    }
  }
  return text;
}

pid_t Spawn(const std::vector<std::string>& args) {
  return SpawnProgram(KORVANE_CONVERT_PATH, args, "");
}

// A run ends within seconds; the limit only keeps a hung converter from hanging the test.
constexpr std::chrono::minutes kRunLimit{10};

bool SystemOffersUnnamedFiles(const fsys::path& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

class CrashSafety : public CliTest {
 protected:
  void SetUp() override {
    // Two large parts (each some ten megabytes of DXF) and many small ones.
    Put("fmc/gross/eins.fmc", Drawing(150000, 1));
    Put("fmc/gross/zwei.fmc", Drawing(150000, 2));
    for (int i = 0; i < 60; ++i) {
      Put("fmc/klein/" + std::to_string(i / 10) + "/teil" + std::to_string(i) + ".fmc",
          Drawing(20 + i, i));
    }
  }

  std::vector<std::string> Args(const std::string& target_dir) const {
    return {"-j",           "2",         "--no-progress", "--target-mode",  "mirror",
            "--source-dir", dir / "fmc", "--target-dir",  dir / target_dir, dir / "fmc"};
  }
};

TEST_F(CrashSafety, KilledRunsLeaveWholeTargetsOrNoneAndARerunCompletesThem) {
  const auto clean_start = Clock::now();
  ASSERT_EQ(WaitForExit(Spawn(Args("sauber")), kRunLimit), 0);
  const auto clean_time = Clock::now() - clean_start;
  const std::map<std::string, std::string> clean = TreeContent(dir.path() / "sauber");
  ASSERT_EQ(clean.size(), 62u);
  const bool unnamed = SystemOffersUnnamedFiles(dir.path());

  constexpr int kMoments = 12;
  int runs_cut_short = 0;
  for (int moment = 0; moment < kMoments; ++moment) {
    const std::string target_dir = "lauf" + std::to_string(moment);
    SCOPED_TRACE(target_dir);
    const pid_t pid = Spawn(Args(target_dir));
    ASSERT_GT(pid, 0);
    // From the start of the run to three quarters of it: reading, writing large and small
    // targets, patching and renaming. Not closer to the end: the clean run was timed once, and
    // when the machine gets less busy afterwards (other tests ending), later runs are quicker.
    std::this_thread::sleep_for(clean_time * 3 * (moment + 0.2) / (4 * kMoments));
    ::kill(pid, SIGKILL);
    const int status = WaitForExit(pid, kRunLimit);

    std::size_t whole = 0;
    if (fsys::exists(dir.path() / target_dir)) {
      for (const auto& [name, bytes] : TreeContent(dir.path() / target_dir)) {
        const auto expected = clean.find(name);
        if (expected == clean.end()) {
          // Only where the file system has no unnamed files may a killed job leave its
          // hidden temporary file; it never takes a target's name.
          EXPECT_FALSE(unnamed) << "stray file " << name;
          EXPECT_NE(name.find(".korvane-unfinished-"), std::string::npos) << name;
          continue;
        }
        EXPECT_TRUE(bytes == expected->second) << "torn target " << name << " of " << bytes.size()
                                               << " bytes instead of " << expected->second.size();
        ++whole;
      }
    }
    if (status == 128 + SIGKILL && whole < clean.size()) ++runs_cut_short;

    // The same command again, without --overwrite: it converts only what is missing.
    ASSERT_EQ(WaitForExit(Spawn(Args(target_dir)), kRunLimit), 0);
    std::map<std::string, std::string> completed = TreeContent(dir.path() / target_dir);
    std::erase_if(completed, [&](const auto& file) {
      return !unnamed && file.first.find(".korvane-unfinished-") != std::string::npos;
    });
    EXPECT_TRUE(completed == clean) << completed.size() << " files instead of " << clean.size();
  }
  // Most kills must have hit a run in progress, or the test tested nothing.
  EXPECT_GE(runs_cut_short, kMoments / 2);
}

}  // namespace
}  // namespace korvane::testing
