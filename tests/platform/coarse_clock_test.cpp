#include "platform/coarse_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace korvane {
namespace {

// The clock advances in ticks of a few milliseconds; a sleep of 60 ms must show as about that
// many milliseconds, never as seconds or microseconds, and never backwards.
TEST(CoarseMonotonicMilliseconds, CountsMillisecondsForwards) {
  const std::int64_t before = CoarseMonotonicMilliseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  const std::int64_t after = CoarseMonotonicMilliseconds();
  EXPECT_GE(after - before, 45);
  EXPECT_LT(after - before, 10000);
}

}  // namespace
}  // namespace korvane
