/*
 * Checks how a calendar time becomes display text under a chosen LC_TIME locale, and that the
 * system clock gives a believable local time. The text tests hold a TimeLocale for their whole
 * body, because the locale belongs to the process and has to be in force when DateTimeText runs. A
 * time of exactly midnight is expected to print as the date alone.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "support/fixed_clock.h"

namespace korvane {
namespace {

using testing::CalendarTime;

// LC_TIME decides the text on POSIX only; Windows takes the user's locale, which the
// Win32DateTimeText tests check.
#ifndef _WIN32

// Puts LC_TIME to the given locale for one test and back afterwards.
class TimeLocale {
 public:
  // A null name makes setlocale report the current locale without changing it. The answer is
  // copied into a string because a later setlocale call may overwrite the storage it points to.
  explicit TimeLocale(const char* name) : previous_(std::setlocale(LC_TIME, nullptr)) {
    active_ = std::setlocale(LC_TIME, name) != nullptr;
  }
  ~TimeLocale() { std::setlocale(LC_TIME, previous_.c_str()); }
  bool active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};

struct DateTimeCase {
  const char* name;
  std::tm time;
  const char* text;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DateTimeCase& c, std::ostream* os) { *os << c.name; }

class DateTimeTextInCLocale : public ::testing::TestWithParam<DateTimeCase> {};

TEST_P(DateTimeTextInCLocale, IsShortDateBlankLongTime) {
  TimeLocale locale("C");
  ASSERT_TRUE(locale.active());
  EXPECT_EQ(DateTimeText(GetParam().time), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeTextInCLocale,
    ::testing::Values(
        DateTimeCase{"Afternoon", CalendarTime(2024, 3, 5, 14, 7, 9), "03/05/24 14:07:09"},
        DateTimeCase{"MidnightShowsOnlyTheDate", CalendarTime(2024, 3, 5, 0, 0, 0), "03/05/24"},
        DateTimeCase{"OneSecondAfterMidnight", CalendarTime(2024, 3, 5, 0, 0, 1),
                     "03/05/24 00:00:01"},
        DateTimeCase{"OneMinuteAfterMidnight", CalendarTime(2024, 3, 5, 0, 1, 0),
                     "03/05/24 00:01:00"},
        DateTimeCase{"Noon", CalendarTime(1999, 12, 31, 12, 0, 0), "12/31/99 12:00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateTimeText, FollowsTheUsersTimeLocale) {
  TimeLocale locale("de_DE.UTF-8");
  // When the locale is not installed, setlocale leaves LC_TIME as it was, so the German text could
  // not appear and the test skips instead of failing.
  if (!locale.active())
    GTEST_SKIP() << "no locale de_DE.UTF-8 (scripts/ensure-packages.sh generates it)";
  EXPECT_EQ(DateTimeText(CalendarTime(2024, 3, 5, 14, 7, 9)), "05.03.2024 14:07:09");
  EXPECT_EQ(DateTimeText(CalendarTime(2024, 3, 5, 0, 0, 0)), "05.03.2024");
}

#endif  // _WIN32

TEST(SystemClock, GivesAPlausibleLocalTime) {
  std::tm now = MakeSystemClock()->Now();
  // tm_year counts from 1900, so 2024 is stored as 124.
  EXPECT_GE(now.tm_year + 1900, 2024);
  EXPECT_GE(now.tm_mday, 1);
  EXPECT_LE(now.tm_mday, 31);
  EXPECT_LE(now.tm_hour, 23);
}

}  // namespace
}  // namespace korvane
