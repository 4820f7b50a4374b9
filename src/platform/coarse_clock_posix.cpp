/*
 * Converts the coarse monotonic clock's seconds and nanoseconds into milliseconds, dropping any
 * remainder below one.
 */
#include "coarse_clock.h"

#include <time.h>

namespace korvane {

std::int64_t CoarseMonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace korvane
