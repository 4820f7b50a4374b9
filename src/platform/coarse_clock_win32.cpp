#include <windows.h>

#include "coarse_clock.h"

namespace korvane {

// The tick count advances with the system timer (about 16 ms), as coarse and cheap as wanted.
std::int64_t CoarseMonotonicMilliseconds() { return static_cast<std::int64_t>(::GetTickCount64()); }

}  // namespace korvane
