// Watch mode with real files and the kernel's notifications (inotify, hence _posix), and the
// same with polling. Settle times are short to keep the tests fast.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "cli_fixture.h"

namespace korvane::testing {
namespace {

namespace fsys = std::filesystem;
using namespace std::chrono_literals;

// korvane-convert --watch running on a thread until the test ends it.
class WatchRun {
 public:
  explicit WatchRun(std::vector<std::string> args) {
    thread_ = std::thread([this, args] {
      ConvertEnvironment env;
      env.interrupted = &stop_;
      env.default_jobs = 2;
      exit_code_ = RunConvertCommand(args, *fs_, out_, err_, env);
    });
  }
  ~WatchRun() { Stop(); }

  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // After Stop.
  int ExitCode() const { return exit_code_; }
  std::string Out() const { return out_.str(); }
  std::string Err() const { return err_.str(); }

 private:
  std::unique_ptr<FileSystem> fs_ = MakeNativeFileSystem();
  std::atomic<bool> stop_{false};
  std::ostringstream out_, err_;
  int exit_code_ = -1;
  std::thread thread_;
};

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

void SetAge(const std::string& path, std::chrono::seconds age) {
  fsys::last_write_time(path, fsys::file_time_type::clock::now() - age);
}

struct WatcherCase {
  const char* name;
  std::vector<std::string> options;
};

class Watch : public CliTest, public ::testing::WithParamInterface<WatcherCase> {};

// At start every source whose target is missing or older is converted, a newer target is left
// alone; then a file arriving in a folder made after the start is converted, and a file
// written in pieces with pauses shorter than the settle time is converted once, from its final
// content.
TEST_P(Watch, CatchesUpThenConvertsEachArrivalOnceItIsComplete) {
  Put("in/missing.fmc", kDrawing);
  Put("in/older.fmc", kDrawing);
  Put("in/older.dxf", "stale");
  SetAge(dir / "in/older.dxf", 3600s);
  Put("in/newer.fmc", kDrawing);
  Put("in/newer.dxf", "kept");
  SetAge(dir / "in/newer.fmc", 3600s);

  std::vector<std::string> args = {"--watch", "--settle", "0.3", "--format", "json"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  args.push_back(dir / "in");
  WatchRun run(args);

  ASSERT_TRUE(WaitFor([&] { return Exists("in/missing.dxf") && Read("in/older.dxf") != "stale"; }));
  EXPECT_EQ(Read("in/newer.dxf"), "kept");

  fsys::create_directories(dir.path() / "in/neu/tief");
  Put("in/neu/tief/arrived.fmc", kOtherDrawing);
  // Pieces 100 ms apart: the settle time of 300 ms never passes in between.
  {
    std::ofstream pieces(dir / "in/pieces.fmc", std::ios::binary);
    for (std::size_t at = 0; at < kDrawing.size(); at += 12) {
      pieces << kDrawing.substr(at, 12) << std::flush;
      std::this_thread::sleep_for(100ms);
    }
  }
  ASSERT_TRUE(
      WaitFor([&] { return Exists("in/neu/tief/arrived.dxf") && Exists("in/pieces.dxf"); }));
  EXPECT_EQ(Read("in/pieces.dxf"), Read("in/missing.dxf"));
  // A little longer: nothing is converted twice.
  std::this_thread::sleep_for(500ms);
  run.Stop();
  EXPECT_EQ(run.ExitCode(), 0) << run.Err();

  std::map<std::string, int> conversions;
  for (const nlohmann::json& line : JsonLines(run.Out())) {
    EXPECT_EQ(line["code"], 0) << line;
    EXPECT_TRUE(line.contains("arrived")) << line;
    EXPECT_GE(line["seconds"].get<double>(), 0.0) << line;
    ++conversions[fsys::relative(line["source"].get<std::string>(), dir.path()).string()];
  }
  EXPECT_EQ(conversions, (std::map<std::string, int>{{"in/missing.fmc", 1},
                                                     {"in/older.fmc", 1},
                                                     {"in/neu/tief/arrived.fmc", 1},
                                                     {"in/pieces.fmc", 1}}))
      << run.Out();
}

// A file that is exported again after its conversion is converted again; one removed before it
// settled is forgotten.
TEST_P(Watch, ARewrittenFileIsConvertedAgainAndARemovedOneForgotten) {
  fsys::create_directories(dir.path() / "in");
  std::vector<std::string> args = {"--watch", "--settle", "0.3"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  args.push_back(dir / "in");
  WatchRun run(args);
  std::this_thread::sleep_for(200ms);

  Put("in/teil.fmc", kDrawing);
  ASSERT_TRUE(WaitFor([&] { return Exists("in/teil.dxf"); }));
  const std::string first = Read("in/teil.dxf");
  std::this_thread::sleep_for(50ms);
  Put("in/teil.fmc", kOtherDrawing);
  ASSERT_TRUE(WaitFor([&] { return Read("in/teil.dxf") != first; }));

  Put("in/kurz.fmc", kDrawing);
  fsys::remove(dir.path() / "in/kurz.fmc");
  std::this_thread::sleep_for(700ms);
  run.Stop();
  EXPECT_FALSE(Exists("in/kurz.dxf"));
  EXPECT_EQ(run.Err().find("kurz"), std::string::npos) << run.Err();
}

INSTANTIATE_TEST_SUITE_P(Watchers, Watch,
                         ::testing::Values(WatcherCase{"Notifications", {}},
                                           WatcherCase{"Polling", {"--poll", "0.1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

using WatchUsage = CliTest;

TEST_F(WatchUsage, WatchNeedsFoldersAndNoSingleTarget) {
  Put("teil.fmc", kDrawing);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--watch", dir / "teil.fmc"},
        std::vector<std::string>{"--watch", dir.path().string(), "-o", dir / "x.dxf"},
        std::vector<std::string>{"--settle", "1", dir.path().string()}}) {
    const CommandRun run = Convert(args);
    EXPECT_EQ(run.exit_code, 2) << args.back();
  }
}

}  // namespace
}  // namespace korvane::testing
