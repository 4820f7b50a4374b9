// The caps a thumbnail runs under, each tried in a child process, and hostile files made into
// thumbnails: no picture, a clean non-zero exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <new>
#include <sstream>
#include <vector>

#include "platform/file_system.h"
#include "render_cli/render_command.h"
#include "render_cli/resource_caps.h"
#include "support/child_process.h"
#include "support/sanitizer_limits.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::RunInChild;

// Sleeping uses almost no processor time, so only the wall time cap can end this child. An
// uncapped child would return 0 after about a minute and fail the exit code check.
TEST(ResourceCaps, WallTimeEndsTheProcessCleanly) {
  const testing::ChildOutcome outcome = RunInChild([] {
    // The fields are address space in bytes, processor seconds and wall seconds; each test sets
    // one and leaves the others at 0.
    CapResources({0, 0, 1});
    for (int i = 0; i < 60; ++i) ::sleep(1);
    return 0;
  });
  EXPECT_TRUE(outcome.exited) << "signal " << outcome.signal;
  EXPECT_EQ(outcome.exit_code, 1);
  // 30 lies well between the 1 second cap and the 60 seconds of sleep, which leaves room for a
  // slow machine.
  EXPECT_LT(outcome.seconds, 30);
}

TEST(ResourceCaps, ProcessorTimeEndsTheProcessCleanly) {
  const testing::ChildOutcome outcome = RunInChild([] {
    CapResources({0, 1, 0});
    // volatile keeps the compiler from dropping a loop without side effects, and unsigned lets the
    // counter wrap without undefined behaviour.
    volatile unsigned long spin = 0;
    for (;;) spin = spin + 1;
    return 0;
  });
  // The default action of a processor limit signal would kill the child, so a normal exit is
  // checked apart from the code.
  EXPECT_TRUE(outcome.exited) << "signal " << outcome.signal;
  EXPECT_EQ(outcome.exit_code, 1);
}

// The child's exit code tells the outcomes apart: 2 if the cap could not be set, 0 if the
// allocation succeeded, 7 if it threw.
TEST(ResourceCaps, AddressSpaceMakesAllocationsFail) {
  if (!testing::kHugeAllocationsThrow) GTEST_SKIP() << "AddressSanitizer: no address space cap";
  const testing::ChildOutcome outcome = RunInChild([] {
    if (!CapResources({std::uint64_t{1} << 30, 0, 0})) return 2;
    try {
      // 2 GiB is twice the cap, so it cannot fit however little else is mapped.
      std::vector<char> big(std::size_t{2} << 30);
      big[0] = 1;
      return 0;
    } catch (const std::bad_alloc&) {
      return 7;
    }
  });
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exit_code, 7);
}

// Each pair becomes two lines, so {8, "0"} gives "8\n0\n". Values are not checked, which lets the
// cases below pass in absurd ones.
std::string Dxf(std::initializer_list<std::pair<int, std::string>> pairs) {
  std::string text;
  for (const auto& [code, value] : pairs) text += std::to_string(code) + "\n" + value + "\n";
  return text;
}

std::string Entities(const std::string& entities) {
  return Dxf({{0, "SECTION"}, {2, "ENTITIES"}}) + entities + Dxf({{0, "ENDSEC"}, {0, "EOF"}});
}

TEST(HostileThumbnails, NoPictureAndACleanFailure) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The counts announce data that never follows, and 1e999 is beyond a double while 1e300 still
  // fits. The last case is well formed but holds nothing to draw.
  const Case cases[] = {
      {"huge vertex count", Entities(Dxf({{0, "LWPOLYLINE"}, {8, "0"}, {90, "2147483647"}}))},
      {"a spline's huge knot count",
       Entities(Dxf({{0, "SPLINE"}, {8, "0"}, {70, "8"}, {71, "3"}, {72, "1000000000"}}))},
      {"only absurd coordinates", Entities(Dxf({{0, "LINE"},
                                                {8, "0"},
                                                {10, "1e999"},
                                                {20, "0"},
                                                {11, "1e300"},
                                                {21, "1"},
                                                {0, "CIRCLE"},
                                                {8, "0"},
                                                {10, "0"},
                                                {20, "0"},
                                                {40, "-1e999"}}))},
      {"one endless line", std::string(5'000'000, 'x')},
      {"nothing but sections", Dxf({{0, "SECTION"}, {2, "HEADER"}, {0, "ENDSEC"}, {0, "EOF"}})},
  };
  testing::TempFolder folder;
  const auto fs = MakeNativeFileSystem();
  for (const Case& c : cases) {
    // A failed EXPECT does not stop the loop, so the trace names the case it belongs to.
    SCOPED_TRACE(c.name);
    const std::string source = folder / "feindlich.dxf";
    const std::string out = folder / "thumb.png";
    testing::WriteFileBytes(source, c.text);
    std::ostringstream stdout_text, stderr_text;
    // This runs in the test process itself, so a crash would end the whole test program.
    const int status =
        RunRenderCommand({"--thumbnail", "-s", "128", source, out}, *fs, stdout_text, stderr_text);
    EXPECT_EQ(status, kExitSomeFailed);
    EXPECT_NE(stderr_text.str(), "");
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace
}  // namespace korvane
