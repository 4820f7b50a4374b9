/*
 * Builds calendar times from plain numbers and supplies one constant time.
 */
#include "support/fixed_clock.h"

namespace korvane::testing {

std::tm CalendarTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0: 2024 becomes 124.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

std::tm FixedClock::Now() { return CalendarTime(2024, 3, 5, 14, 7, 9); }

std::string FixedClockText() { return DateTimeText(FixedClock().Now()); }

}  // namespace korvane::testing
