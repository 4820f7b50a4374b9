#include "support/fixed_clock.h"

namespace korvane::testing {

std::tm FixedClock::Now() {
  std::tm t{};
  t.tm_year = 124;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 14;
  t.tm_min = 7;
  t.tm_sec = 9;
  return t;
}

}  // namespace korvane::testing
