#pragma once

#include <cstdint>

namespace korvane {

// Milliseconds of a monotonic clock that advances with the kernel's tick (a few milliseconds).
// Reading it costs a few nanoseconds, where a precise clock reads the hardware each time: for
// checks made after every command block of a batch, millions of times, that only ask whether
// tens of milliseconds have passed.
std::int64_t CoarseMonotonicMilliseconds();

}  // namespace korvane
