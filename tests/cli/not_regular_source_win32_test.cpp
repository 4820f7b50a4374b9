// A source that names one of Windows' devices fails with 50 and says why, as a FIFO does on
// Linux.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"

namespace korvane::testing {
namespace {

using DeviceSources = CliTest;

// With its own target: beside it, "nul.dxf" would be the device again.
TEST_F(DeviceSources, ADeviceNameAsSourceFailsWith50) {
  const CommandRun run = Convert({"--format", "json", dir / "nul.fmc", "-o", dir / "teil.dxf"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_FALSE(Exists("teil.dxf"));
  const std::vector<nlohmann::json> lines = JsonLines(run.out);
  ASSERT_FALSE(lines.empty()) << run.out;
  EXPECT_EQ(lines.front()["code"], 50) << run.out;
  EXPECT_EQ(lines.front()["reason"],
            "not a regular file (a FIFO, socket or device); refused unread");
  EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace korvane::testing
