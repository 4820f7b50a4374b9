#pragma once

#include <ctime>
#include <memory>
#include <string>

namespace korvane {

// The source of the current local time, replaceable in tests.
class Clock {
 public:
  virtual ~Clock();
  virtual std::tm Now() = 0;
};

// The machine's clock in local time.
std::unique_ptr<Clock> MakeSystemClock();

// The locale's short date, a blank and the locale's long time, from the LC_TIME category of
// the current locale (on Windows the user's locale); at exactly midnight only the date.
std::string DateTimeText(const std::tm& t);

}  // namespace korvane
