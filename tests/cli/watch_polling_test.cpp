// The watch by polling, the way it runs on Windows (and under Wine in CI): the catch-up, an
// arrival in a folder made later, and the done and failed folders, spelled in the system's own
// paths.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cli_fixture.h"
#include "watch_run.h"

namespace korvane::testing {
namespace {

using namespace std::chrono_literals;
using PollingWatch = CliTest;

TEST_F(PollingWatch, CatchesUpConvertsArrivalsAndPutsFinishedSourcesAway) {
  Put("in/alt.fmc", kDrawing);
  Put("in/kaputt.fmc", kTooShort);
  WatchRun run({"--watch", "--settle", "0.2", "--poll", "0.1", "--format", "json", "--done-dir",
                dir / "fertig", "--failed-dir", dir / "fehler", dir / "in"});
  ASSERT_TRUE(WaitFor([&] { return Exists("fertig/alt.fmc") && Exists("fehler/kaputt.fmc"); }));
  std::filesystem::create_directories(PathFromText(dir / "in/neu"));
  Put("in/neu/teil.fmc", kOtherDrawing);
  ASSERT_TRUE(WaitFor([&] { return Exists("fertig/neu/teil.fmc"); }));
  run.Stop();
  EXPECT_EQ(run.ExitCode(), 0) << run.Err();

  EXPECT_TRUE(Exists("in/alt.dxf"));
  EXPECT_TRUE(Exists("in/neu/teil.dxf"));
  EXPECT_FALSE(Exists("in/alt.fmc"));
  EXPECT_NE(Read("fehler/kaputt.fmc.txt").find("55"), std::string::npos);
  std::map<std::string, int> codes;
  for (const nlohmann::json& line : JsonLines(run.Out())) codes[line["source"]] = line["code"];
  EXPECT_EQ(codes, (std::map<std::string, int>{{dir / "in/alt.fmc", 0},
                                               {dir / "in/kaputt.fmc", 55},
                                               {dir / "in/neu/teil.fmc", 0}}))
      << run.Out();
}

}  // namespace
}  // namespace korvane::testing
