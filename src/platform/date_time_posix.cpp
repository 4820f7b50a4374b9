#include "date_time.h"

#include <langinfo.h>

namespace korvane {

namespace {

class SystemClock : public Clock {
 public:
  std::tm Now() override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
  }
};

std::string FormatTime(const char* format, const std::tm& t) {
  if (!format || !*format) return {};
  std::string text(64, '\0');
  // strftime reports 0 both for "too small" and for an empty result; give up at a size no
  // locale format needs.
  while (text.size() <= 4096) {
    std::size_t length = std::strftime(text.data(), text.size(), format, &t);
    if (length > 0) {
      text.resize(length);
      return text;
    }
    text.resize(text.size() * 2);
  }
  return {};
}

}  // namespace

Clock::~Clock() = default;

std::unique_ptr<Clock> MakeSystemClock() { return std::make_unique<SystemClock>(); }

std::string DateTimeText(const std::tm& t) {
  std::string text = FormatTime(nl_langinfo(D_FMT), t);
  if (t.tm_hour != 0 || t.tm_min != 0 || t.tm_sec != 0) {
    text += ' ';
    text += FormatTime(nl_langinfo(T_FMT), t);
  }
  return text;
}

}  // namespace korvane
