#include "fmc_numbers.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>

namespace korvane {

// Letters are matched in either case: the reader hands values over as they stand, and matching
// "e"/"x"/"a".."f" here gives exactly what upper-casing the value first would give, without a
// copy of a possibly long value.

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsExponentMark(char c) { return c == 'E' || c == 'e'; }

// The whole number formed by every digit of text[0, end), in order, whatever lies between them.
// This is the value a malformed real stores. A number beyond the range of a double stores 0.
double ValueOfDigitsRead(std::string_view text) {
  // DBL_MAX has 309 integer digits; any whole number with more significant digits is too large.
  constexpr std::size_t kMaxDigits = std::numeric_limits<double>::max_exponent10 + 1;
  char digits[kMaxDigits];
  std::size_t count = 0;
  for (char c : text) {
    if (!IsDigit(c) || (count == 0 && c == '0')) continue;
    if (count == kMaxDigits) return 0.0;
    digits[count++] = c;
  }
  if (count == 0) return 0.0;
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(digits, digits + count, value);
  if (ec != std::errc() || !std::isfinite(value)) return 0.0;
  return value;
}

ParsedValue<double> RealError(std::string_view text, std::size_t offending) {
  return {ValueOfDigitsRead(text.substr(0, offending)), false};
}

// Decimal exponent of the first significant digit of an unsigned mantissa ("123.4" gives 3,
// "0.05" gives -1); only its sign matters, to tell an underflow from an overflow.
long SignificandMagnitude(std::string_view mantissa) {
  long magnitude = 0;
  bool before_point = true;
  bool significant = false;
  for (char c : mantissa) {
    if (c == '.') {
      before_point = false;
    } else if (before_point) {
      if (significant || c != '0') {
        significant = true;
        ++magnitude;
      }
    } else if (!significant) {
      if (c != '0') return magnitude;
      --magnitude;
    }
    if (magnitude > 1000000 || magnitude < -1000000) break;  // already decisive
  }
  return magnitude;
}

// The exponent's value, saturated far beyond any double's range.
long ExponentValue(std::string_view exponent) {
  bool negative = false;
  if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) {
    negative = exponent.front() == '-';
    exponent.remove_prefix(1);
  }
  long value = 0;
  for (char c : exponent) {
    value = value * 10 + (c - '0');
    if (value > 100000000) break;
  }
  return negative ? -value : value;
}

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A mantissa of at most 2^53 and a power of ten of at most 10^22 are both exact doubles, so
// one multiplication or division gives the correctly rounded value. This covers nearly every
// coordinate; anything else goes to the general conversion. False when it does not apply.
bool ExactFastValue(std::uint64_t mantissa, long exponent, double& value) {
  constexpr std::uint64_t kMaxExactInteger = std::uint64_t{1} << 53;
  if (mantissa > kMaxExactInteger || exponent < -22 || exponent > 22) return false;
  const double m = static_cast<double>(mantissa);
  value = exponent < 0 ? m / kExactPowersOfTen[-exponent] : m * kExactPowersOfTen[exponent];
  return true;
}

}  // namespace

ParsedValue<double> ParseFmcRealInFull(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  if (p == end) return {0.0, false};  // nothing, or a sign alone

  // The digits are gathered into an integer on the way; with 19 or fewer of them it is exact.
  constexpr std::ptrdiff_t kMaxFastDigits = 19;
  std::uint64_t mantissa_value = 0;
  const char* const mantissa_begin = p;
  while (p != end && IsDigit(*p)) {
    mantissa_value = mantissa_value * 10 + static_cast<unsigned>(*p++ - '0');
  }
  std::ptrdiff_t mantissa_digits = p - mantissa_begin;
  std::ptrdiff_t decimals = 0;
  if (p != end && *p == '.') {
    const char* const fraction_begin = ++p;
    while (p != end && IsDigit(*p)) {
      mantissa_value = mantissa_value * 10 + static_cast<unsigned>(*p++ - '0');
    }
    decimals = p - fraction_begin;
    mantissa_digits += decimals;
  }
  const char* const mantissa_end = p;
  const char* exponent_begin = end;
  if (p != end && IsExponentMark(*p)) {
    exponent_begin = ++p;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const char* const exponent_digits_begin = p;
    while (p != end && IsDigit(*p)) ++p;
    // "E" needs a digit.
    if (p == exponent_digits_begin) return RealError(text, static_cast<std::size_t>(p - begin));
  }
  if (p != end) return RealError(text, static_cast<std::size_t>(p - begin));

  // "." and "E5" carry no digits before the exponent: their value is zero.
  if (mantissa_digits == 0) return {negative ? -0.0 : 0.0, true};

  const std::string_view exponent(exponent_begin, static_cast<std::size_t>(end - exponent_begin));
  const long exponent_value = exponent.empty() ? 0 : ExponentValue(exponent);
  double value = 0.0;
  if (mantissa_digits <= kMaxFastDigits &&
      ExactFastValue(mantissa_value, exponent_value - static_cast<long>(decimals), value)) {
    return {negative ? -value : value, true};
  }

  const std::string_view number(mantissa_begin, static_cast<std::size_t>(end - mantissa_begin));
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                         std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    const std::string_view mantissa(mantissa_begin,
                                    static_cast<std::size_t>(mantissa_end - mantissa_begin));
    const long magnitude = SignificandMagnitude(mantissa) + exponent_value;
    if (magnitude > 0) return {0.0, false};  // too large for a double
    value = 0.0;                             // too small: it rounds to zero
  } else if (ec != std::errc() || ptr != number.data() + number.size() || !std::isfinite(value)) {
    return {0.0, false};
  }
  return {negative ? -value : value, true};
}

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::int32_t AsInt32(std::uint32_t pattern) { return static_cast<std::int32_t>(pattern); }

// Length of a hex prefix at the start of text: "$", "X" or "0X"; 0 when there is none.
std::size_t HexPrefixLength(std::string_view text) {
  if (text.empty()) return 0;
  if (text[0] == '$' || text[0] == 'X' || text[0] == 'x') return 1;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'X' || text[1] == 'x')) return 2;
  return 0;
}

ParsedValue<std::int32_t> ParseHex(std::string_view digits, bool negative) {
  constexpr std::size_t kMaxHexDigits = 8;
  std::uint32_t pattern = 0;
  std::size_t count = 0;
  for (char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0 || count == kMaxHexDigits) return {AsInt32(pattern), false};
    pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
    ++count;
  }
  if (count == 0) return {0, false};
  return {AsInt32(negative ? 0u - pattern : pattern), true};
}

ParsedValue<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
  // The magnitude of -2147483648 is one more than the largest positive value.
  const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
  std::uint32_t magnitude = 0;
  std::size_t count = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return {AsInt32(magnitude), false};
    const std::uint32_t digit = static_cast<std::uint32_t>(c - '0');
    if (magnitude > (limit - digit) / 10) return {AsInt32(magnitude), false};
    magnitude = magnitude * 10 + digit;
    ++count;
  }
  if (count == 0) return {0, false};
  return {AsInt32(negative ? 0u - magnitude : magnitude), true};
}

}  // namespace

ParsedValue<std::int32_t> ParseFmcInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (const std::size_t prefix = HexPrefixLength(text); prefix > 0) {
    return ParseHex(text.substr(prefix), negative);
  }
  return ParseDecimal(text, negative);
}

}  // namespace korvane
