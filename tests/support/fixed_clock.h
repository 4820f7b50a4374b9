#pragma once

#include <ctime>
#include <string>

#include "platform/date_time.h"

namespace korvane::testing {

// A calendar time as std::tm holds it, given as a reader writes it (month 1 to 12).
std::tm CalendarTime(int year, int month, int day, int hour, int minute, int second);

// A clock that always reads 5 March 2024, 14:07:09, so that run-log entries can be compared
// byte for byte.
class FixedClock : public Clock {
 public:
  std::tm Now() override;
};

// The fixed clock's time as the run log spells it: the program's own DateTimeText, "03/05/24
// 14:07:09" in the C locale of Linux, the user's locale's date and time on Windows.
std::string FixedClockText();

}  // namespace korvane::testing
