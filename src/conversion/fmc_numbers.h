#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvane {

// The result of parsing a value: on failure `value` holds the error value that the field
// receives all the same.
template <typename T>
struct ParsedValue {
  T value{};
  bool ok = false;
};

// Real values: [+|-] digits [. digits] [E [+|-] digits], "." only as decimal separator.
inline ParsedValue<double> ParseFmcReal(std::string_view text);

// The whole grammar with its error values; ParseFmcReal tries the usual shape inline first.
ParsedValue<double> ParseFmcRealInFull(std::string_view text);

namespace detail {

inline constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The usual shape of a coordinate, "-1507.56": sign, at most 15 digits with a point among them,
// nothing else. Fifteen digits stay below 2^53 and their power of ten is exact, so one
// division gives the correctly rounded value. False for any other text.
inline bool ParseShortDecimal(std::string_view text, double& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  if (p == end) return false;
  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  std::uint64_t mantissa = 0;
  const char* const digits_begin = p;
  while (p != end && static_cast<unsigned char>(*p - '0') <= 9) {
    mantissa = mantissa * 10 + static_cast<unsigned char>(*p++ - '0');
  }
  std::ptrdiff_t decimals = 0;
  std::ptrdiff_t digits = p - digits_begin;
  if (p != end && *p == '.') {
    const char* const fraction_begin = ++p;
    while (p != end && static_cast<unsigned char>(*p - '0') <= 9) {
      mantissa = mantissa * 10 + static_cast<unsigned char>(*p++ - '0');
    }
    decimals = p - fraction_begin;
    digits += decimals;
  }
  if (p != end || digits == 0 || digits > 15) return false;
  const double magnitude = static_cast<double>(mantissa) / kExactPowersOfTen[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace detail

inline ParsedValue<double> ParseFmcReal(std::string_view text) {
  if (double value; detail::ParseShortDecimal(text, value)) return {value, true};
  return ParseFmcRealInFull(text);
}
// "FCOL" values: [+|-] decimal 32-bit, or "$", "X", "0X" and up to 8 hex digits.
ParsedValue<std::int32_t> ParseFmcInteger(std::string_view text);

}  // namespace korvane
