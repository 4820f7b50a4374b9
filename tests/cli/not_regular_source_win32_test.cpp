// A source that names one of Windows' devices fails with 50 and says why, as a FIFO does on
// Linux, and the other sources are converted.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"

namespace korvane::testing {
namespace {

using DeviceSources = CliTest;

TEST_F(DeviceSources, ADeviceNameAsSourceFailsWith50AndTheOthersConvert) {
  Put("teil.fmc", kDrawing);
  const CommandRun run = Convert({"--format", "json", dir / "nul.fmc", dir / "teil.fmc"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(Exists("teil.dxf"));
  EXPECT_FALSE(Exists("nul.dxf"));
  int refused = 0;
  for (const nlohmann::json& line : JsonLines(run.out)) {
    if (!line.contains("source") || line["source"] != dir / "nul.fmc") continue;
    ++refused;
    EXPECT_EQ(line["code"], 50);
    EXPECT_EQ(line["reason"], "not a regular file (a FIFO, socket or device); refused unread");
  }
  EXPECT_EQ(refused, 1) << run.out;
}

}  // namespace
}  // namespace korvane::testing
