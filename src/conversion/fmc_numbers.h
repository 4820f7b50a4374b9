#pragma once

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
ParsedValue<double> ParseFmcReal(std::string_view text);
// "FCOL" values: [+|-] decimal 32-bit, or "$", "X", "0X" and up to 8 hex digits.
ParsedValue<std::int32_t> ParseFmcInteger(std::string_view text);

}  // namespace korvane
