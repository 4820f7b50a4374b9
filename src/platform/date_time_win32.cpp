/*
 * Supplies the local time on Windows and formats it by the user's locale. DateTimeText converts
 * the std::tm once, and the date and time helpers each format the result and pass it through
 * Utf8FromWide. Both helpers call the system twice, first for the length and then for the text.
 */
#include <windows.h>

#include "date_time.h"
#include "wide_text.h"

namespace korvane {

namespace {

class SystemClock : public Clock {
 public:
  std::tm Now() override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    return local;
  }
};

// std::tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 become 2024 and 1.
// Weekdays start with Sunday as 0 in both.
SYSTEMTIME SystemTimeOf(const std::tm& t) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(t.tm_year + 1900);
  time.wMonth = static_cast<WORD>(t.tm_mon + 1);
  time.wDayOfWeek = static_cast<WORD>(t.tm_wday);
  time.wDay = static_cast<WORD>(t.tm_mday);
  time.wHour = static_cast<WORD>(t.tm_hour);
  time.wMinute = static_cast<WORD>(t.tm_min);
  time.wSecond = static_cast<WORD>(t.tm_sec);
  return time;
}

// The user's locale formats; both calls report the length they need when given no room.
std::string ShortDateText(const SYSTEMTIME& time) {
  const int length = ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr,
                                       nullptr, 0, nullptr);
  // The length includes the terminating null: 0 is a failure and 1 an empty text.
  if (length <= 1) return {};
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, text.data(), length,
                    nullptr);
  // Drops the terminating null, which would otherwise stay in the string as a character.
  text.resize(static_cast<std::size_t>(length - 1));
  return Utf8FromWide(text);
}

std::string LongTimeText(const SYSTEMTIME& time) {
  const int length = ::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &time, nullptr, nullptr, 0);
  if (length <= 1) return {};
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  ::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &time, nullptr, text.data(), length);
  text.resize(static_cast<std::size_t>(length - 1));
  return Utf8FromWide(text);
}

}  // namespace

Clock::~Clock() = default;

std::unique_ptr<Clock> MakeSystemClock() { return std::make_unique<SystemClock>(); }

std::string DateTimeText(const std::tm& t) {
  const SYSTEMTIME time = SystemTimeOf(t);
  std::string text = ShortDateText(time);
  if (t.tm_hour != 0 || t.tm_min != 0 || t.tm_sec != 0) {
    text += ' ';
    text += LongTimeText(time);
  }
  return text;
}

}  // namespace korvane
