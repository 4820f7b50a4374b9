#include "number_format.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "dxf_header_slots.h"
#include "number_buffer.h"

namespace korvane {
namespace {

using Uint128 = unsigned __int128;

constexpr int kSignificantDigits = 17;

constexpr std::uint64_t kPowersOfTen[] = {1ULL,
                                          10ULL,
                                          100ULL,
                                          1000ULL,
                                          10000ULL,
                                          100000ULL,
                                          1000000ULL,
                                          10000000ULL,
                                          100000000ULL,
                                          1000000000ULL,
                                          10000000000ULL,
                                          100000000000ULL,
                                          1000000000000ULL,
                                          10000000000000ULL,
                                          100000000000000ULL,
                                          1000000000000000ULL,
                                          10000000000000000ULL,
                                          100000000000000000ULL};

// |x| = significand * 2^-shift with a 64-bit significand; requires 0 < |x| < 2^63.
struct SplitValue {
  std::uint64_t significand;
  int shift;
};

// A finite value taken apart into integers: |x| = significand * 2^(exponent - 63), the leading
// bit of a normal value in bit 63. Formatting works on these alone; x87 loads, compares and
// sign tests on a long double cost more than the whole rest of it.
struct Parts {
  bool negative;
  bool finite;
  std::uint64_t significand;
  int exponent;
};

Parts PartsOf(long double x) {
  static_assert(std::numeric_limits<long double>::digits == 64,
                "x87 extended precision: 64-bit significand with an explicit leading bit");
  std::uint64_t significand = 0;
  std::uint16_t sign_and_exponent = 0;
  std::memcpy(&significand, &x, sizeof significand);
  std::memcpy(&sign_and_exponent, reinterpret_cast<const char*>(&x) + 8, sizeof sign_and_exponent);
  const int biased = sign_and_exponent & 0x7FFF;
  // Subnormals have the exponent of the smallest normal and no leading bit.
  const int exponent = biased == 0 ? 1 - 16383 : biased - 16383;
  return {(sign_and_exponent & 0x8000) != 0, biased != 0x7FFF, significand, exponent};
}

Parts PartsOf(double x) {
  static_assert(std::numeric_limits<double>::digits == 53, "IEEE 754 binary64");
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t leading = biased == 0 ? 0 : std::uint64_t{1} << 52;
  const int exponent = biased == 0 ? 1 - 1023 : biased - 1023;
  // The same value with the significand moved up to the long double's 64 bits.
  return {(bits >> 63) != 0, biased != 0x7FF, (leading | fraction) << 11, exponent};
}

SplitValue Split(const Parts& parts) { return {parts.significand, 63 - parts.exponent}; }

bool IsZero(const Parts& parts) { return parts.significand == 0; }

// Whether |x| >= 2^63, for a finite non-zero value.
bool IsBeyondSplitRange(const Parts& parts) { return parts.exponent >= 63; }

// magnitude * 10^decimals rounded to an integer, a half rounding up. A long double is a
// dyadic fraction, so the product is exact in 128 bits and so is the rounding decision.
// Requires 0 <= magnitude < 2^63 and decimals <= 16.
Uint128 RoundScaled(const Parts& parts, int decimals) {
  if (IsZero(parts)) return 0;
  const SplitValue split = Split(parts);
  const Uint128 scaled = static_cast<Uint128>(split.significand) * kPowersOfTen[decimals];
  // scaled < 2^118, so with a shift beyond 118 even the remainder stays below one half.
  if (split.shift > 118) return 0;
  const Uint128 quotient = scaled >> split.shift;
  const Uint128 remainder = scaled - (quotient << split.shift);
  const Uint128 half = static_cast<Uint128>(1) << (split.shift - 1);
  return remainder >= half ? quotient + 1 : quotient;
}

// Number of digits before the point of the magnitude (1 below 1). Rounding to 20 decimals
// cannot carry into the integer part: the gap below a power of ten is at least 2^-64.
int IntegerDigits(const Parts& parts) {
  if (parts.exponent < 0) return 1;
  const SplitValue split = Split(parts);
  std::uint64_t integer_part = split.significand >> split.shift;
  int digits = 0;
  while (integer_part != 0) {
    ++digits;
    integer_part /= 10;
  }
  return digits == 0 ? 1 : digits;
}

// Appends the decimal digits of value, last digit first; returns the new count.
int AppendDigitsReversed(char* digits, int count, std::uint64_t value, int min_digits) {
  const int start = count;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count - start < min_digits) digits[count++] = '0';
  return count;
}

// Writes "[-]digits[.decimals]" of value / 10^decimals into out; returns the length.
std::size_t WriteFixedWide(char* out, bool negative, Uint128 value, int decimals) {
  // One 128-bit division splits the value into two halves that 64-bit arithmetic handles.
  constexpr std::uint64_t kHalfBase = kPowersOfTen[16];
  char digits[48];
  int count = 0;
  if (value >= kHalfBase) {
    count = AppendDigitsReversed(digits, count, static_cast<std::uint64_t>(value % kHalfBase), 16);
    value /= kHalfBase;
    count = AppendDigitsReversed(digits, count, static_cast<std::uint64_t>(value), 1);
  } else {
    count = AppendDigitsReversed(digits, count, static_cast<std::uint64_t>(value), 1);
  }
  while (count < decimals + 1) digits[count++] = '0';

  std::size_t length = 0;
  if (negative) out[length++] = '-';
  for (int i = count - 1; i >= 0; --i) {
    out[length++] = digits[i];
    if (i == decimals && decimals > 0) out[length++] = '.';
  }
  return length;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The same for a value that fits 64 bits, which every number text does: its digits are
// written two at a time from the end, with no 128-bit division.
std::size_t WriteFixed(char* out, bool negative, Uint128 wide_value, int decimals) {
  if (wide_value > UINT64_MAX) return WriteFixedWide(out, negative, wide_value, decimals);
  std::uint64_t value = static_cast<std::uint64_t>(wide_value);
  char digits[24];
  char* first = digits + sizeof digits;
  // Blocks of eight digits first, so that the pairs are cut with 32-bit arithmetic.
  while (value >= 100000000) {
    std::uint32_t block = static_cast<std::uint32_t>(value % 100000000);
    value /= 100000000;
    for (int pair = 0; pair < 4; ++pair) {
      first -= 2;
      std::memcpy(first, kDigitPairs + 2 * (block % 100), 2);
      block /= 100;
    }
  }
  std::uint32_t rest = static_cast<std::uint32_t>(value);
  while (rest >= 100) {
    first -= 2;
    std::memcpy(first, kDigitPairs + 2 * (rest % 100), 2);
    rest /= 100;
  }
  if (rest >= 10) {
    first -= 2;
    std::memcpy(first, kDigitPairs + 2 * rest, 2);
  } else {
    *--first = static_cast<char>('0' + rest);
  }
  // At least one digit before the point: pad with zeros in front.
  while (digits + sizeof digits - first < decimals + 1) *--first = '0';

  const std::size_t count = static_cast<std::size_t>(digits + sizeof digits - first);
  const std::size_t integer_digits = count - static_cast<std::size_t>(decimals);
  std::size_t length = 0;
  if (negative) out[length++] = '-';
  std::memcpy(out + length, first, integer_digits);
  length += integer_digits;
  if (decimals > 0) {
    out[length++] = '.';
    std::memcpy(out + length, first + integer_digits, static_cast<std::size_t>(decimals));
    length += static_cast<std::size_t>(decimals);
  }
  return length;
}

// Drops trailing zeros of the decimals and a point left at the end; a text without decimals
// keeps its zeros.
std::size_t TrimTrailingZeros(const char* text, std::size_t length, int decimals) {
  if (decimals == 0) return length;
  while (length > 0 && text[length - 1] == '0') --length;
  if (length > 0 && text[length - 1] == '.') --length;
  return length;
}

bool IsAllZero(Uint128 value) { return value == 0; }

// The text of FormatNumber for x, taken apart as parts; fixed-length texts go to small, the
// long ones of huge integers to large.
// C's text of x in the given format, sized first, into large.
std::string_view PrintedByC(const char* format, long double x, std::string& large) {
  const int n = std::snprintf(nullptr, 0, format, x);
  if (n <= 0) return {};
  large.resize(static_cast<std::size_t>(n) + 1);
  std::snprintf(large.data(), large.size(), format, x);
  return std::string_view(large.data(), static_cast<std::size_t>(n));
}

template <typename Real>
std::string_view FormatParts(const Parts& parts, Real x, std::array<char, 48>& small,
                             std::string& large) {
  // No coordinate read from a file can be infinite; C's spelling is kept should one arise.
  if (!parts.finite) return PrintedByC("%Lf", x, large);
  // From 2^63 on, every value splits into more than 128 bits below; it is an integer already,
  // whose digits C's conversion prints exactly, with no rounding involved.
  if (!IsZero(parts) && IsBeyondSplitRange(parts)) return PrintedByC("%.0Lf", x, large);
  const int k = IntegerDigits(parts);
  const int decimals = k >= kSignificantDigits ? 0 : kSignificantDigits - k;
  const Uint128 scaled = RoundScaled(parts, decimals);
  const std::size_t length =
      WriteFixed(small.data(), parts.negative && !IsAllZero(scaled), scaled, decimals);
  return std::string_view(small.data(), TrimTrailingZeros(small.data(), length, decimals));
}

}  // namespace

std::string_view NumberBuffer::Format(long double x) {
  return FormatParts(PartsOf(x), x, small_, large_);
}

// A double converts to a long double exactly, so both overloads give the same text; this one
// reads the double's own bits and so skips the conversion.
std::string_view NumberBuffer::Format(double x) {
  return FormatParts(PartsOf(x), x, small_, large_);
}

std::string FormatNumber(long double x) {
  NumberBuffer buffer;
  return std::string(buffer.Format(x));
}

void TrimNumberText(std::string& text, bool leading, bool trailing) {
  std::size_t leading_blanks = 0;
  if (leading) {
    while (leading_blanks < text.size() && text[leading_blanks] == ' ') ++leading_blanks;
  }
  if (trailing && text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  if (leading) text.erase(0, leading_blanks);
}

std::string FormatHeaderValue(long double x) {
  constexpr std::size_t kWidth = dxf_head::kSlotWidth;
  char text[64];
  if (std::isfinite(x) && std::fabs(x) < 1e10L) {
    // Three decimals, or fewer when the value needs the room for its integer digits.
    for (int decimals = 3; decimals >= 0; --decimals) {
      const Uint128 scaled = RoundScaled(PartsOf(x), decimals);
      const std::size_t length =
          WriteFixed(text, std::signbit(x) && !IsAllZero(scaled), scaled, decimals);
      if (length <= kWidth) {
        return std::string(kWidth - length, ' ') + std::string(text, length);
      }
    }
  }
  // Too large for fixed point: scientific notation with as many digits as fit.
  for (int digits = static_cast<int>(kWidth); digits >= 0; --digits) {
    const int length = std::snprintf(text, sizeof text, "%.*LE", digits, x);
    if (length > 0 && static_cast<std::size_t>(length) <= kWidth) {
      return std::string(kWidth - static_cast<std::size_t>(length), ' ') +
             std::string(text, static_cast<std::size_t>(length));
    }
  }
  return std::string(kWidth, '?');  // unreachable: "-1E+4932" is the longest at no digits
}

}  // namespace korvane
