#include "conversion/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "conversion/number_buffer.h"

namespace korvane {
namespace {

struct NumberCase {
  long double value;
  const char* text;
};

// Names a case by the text it expects: the value's bytes would name it differently each build.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class FormatNumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumberTable, GivesExactText) {
  EXPECT_EQ(FormatNumber(GetParam().value), GetParam().text);
}

// Doubles are converted to long double first, so their binary error shows in the 17 digits.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, FormatNumberTable,
                         ::testing::Values(NumberCase{0.0, "0"}, NumberCase{1.0, "1"},
                                           NumberCase{-1.0, "-1"}, NumberCase{0.5, "0.5"},
                                           NumberCase{-0.5, "-0.5"}, NumberCase{100.0, "100"},
                                           NumberCase{123.456, "123.456"},
                                           NumberCase{-123.456, "-123.456"},
                                           NumberCase{0.0000001, "0.0000001"},
                                           NumberCase{2.0 / 3.0, "0.6666666666666666"},
                                           NumberCase{1.1, "1.1000000000000001"},
                                           NumberCase{99.99, "99.989999999999995"},
                                           NumberCase{1234567.891, "1234567.8910000001"},
                                           NumberCase{1e16, "10000000000000000"}));

INSTANTIATE_TEST_SUITE_P(
    SignsAndZeros, FormatNumberTable,
    ::testing::Values(NumberCase{-0.0, "0"},
                      // Rounds to zero at 16 decimals: no minus sign on an all-zero text.
                      NumberCase{-4e-17, "0"}, NumberCase{-6e-17, "-0.0000000000000001"},
                      NumberCase{1e-300, "0"}, NumberCase{10.0, "10"},
                      NumberCase{-1000.25, "-1000.25"}));

// A value exactly halfway at the last kept decimal rounds away from zero.
INSTANTIATE_TEST_SUITE_P(HalfwayRoundsAwayFromZero, FormatNumberTable,
                         ::testing::Values(NumberCase{1e15 + 0.25, "1000000000000000.3"},
                                           NumberCase{-(1e15 + 0.25), "-1000000000000000.3"},
                                           NumberCase{1e15 + 0.75, "1000000000000000.8"},
                                           NumberCase{1e14 + 0.125, "100000000000000.13"},
                                           NumberCase{1.0 + 1.0 / 131072, "1.0000076293945313"},
                                           NumberCase{99999999999999999.5L, "100000000000000000"}));

// From 10^17 on every integer digit is written, rounded, without a point.
INSTANTIATE_TEST_SUITE_P(
    LargeMagnitudes, FormatNumberTable,
    ::testing::Values(NumberCase{1e17, "100000000000000000"},
                      NumberCase{-1e17, "-100000000000000000"},
                      NumberCase{123456789012345678.0, "123456789012345680"},
                      NumberCase{18446744073709551616.0L, "18446744073709551616"},
                      NumberCase{-1180591620717411303424.0L, "-1180591620717411303424"}));

// Values that only the 64-bit significand of long double holds: a machine (or valgrind) that
// computes long double with 53 bits gets other texts. Kept apart so that such a run can leave
// out exactly these by name.
INSTANTIATE_TEST_SUITE_P(ExtendedPrecisionOnly, FormatNumberTable,
                         ::testing::Values(NumberCase{9999999999999999.25L, "9999999999999999.3"},
                                           NumberCase{100000000000000000.5L, "100000000000000001"},
                                           NumberCase{9223372036854775807.5L,
                                                      "9223372036854775808"}));

TEST(TrimNumberText, RemovesTrailingZerosOnlyAfterAPoint) {
  struct Case {
    const char* in;
    bool leading;
    bool trailing;
    const char* out;
  };
  const Case cases[] = {
      {"100", true, true, "100"},
      {"0.500", true, true, "0.5"},
      {"12.000", true, true, "12"},
      {"  -3.10", true, true, "-3.1"},
      {"  -3.10", false, true, "  -3.1"},
      {"  -3.10", true, false, "-3.10"},
      {"0.", true, true, "0"},
      {"", true, true, ""},
      {"   ", true, true, ""},
      {"100.0 ", true, true, "100.0 "},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    TrimNumberText(text, c.leading, c.trailing);
    EXPECT_EQ(text, c.out) << "input \"" << c.in << "\" leading " << c.leading << " trailing "
                           << c.trailing;
  }
}

struct HeaderCase {
  long double value;
  const char* text;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class HeaderValueTable : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderValueTable, IsTenCharacters) {
  const std::string text = FormatHeaderValue(GetParam().value);
  EXPECT_EQ(text, GetParam().text);
  EXPECT_EQ(text.size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeDecimals, HeaderValueTable,
    ::testing::Values(HeaderCase{0.0L, "     0.000"}, HeaderCase{-10.0L, "   -10.000"},
                      HeaderCase{10.0L, "    10.000"}, HeaderCase{1234.5678, "  1234.568"},
                      HeaderCase{999999.999, "999999.999"}, HeaderCase{-99999.999, "-99999.999"},
                      HeaderCase{10.0625, "    10.063"}, HeaderCase{-10.0625, "   -10.063"},
                      HeaderCase{-0.0001L, "     0.000"}, HeaderCase{-0.0006L, "    -0.001"},
                      HeaderCase{-0.0L, "     0.000"}, HeaderCase{5.0L, "     5.000"},
                      HeaderCase{-5.0L, "    -5.000"}));

// Values too wide for three decimals drop decimals first, then go scientific; never longer.
INSTANTIATE_TEST_SUITE_P(
    SlotOverflow, HeaderValueTable,
    ::testing::Values(
        HeaderCase{3500000.125, "3500000.13"}, HeaderCase{-3500000.125, "-3500000.1"},
        HeaderCase{999999.9996L, "1000000.00"}, HeaderCase{-99999.9996L, "-100000.00"},
        HeaderCase{12345678.44L, "12345678.4"}, HeaderCase{-12345678.44L, " -12345678"},
        HeaderCase{1234567890.4L, "1234567890"}, HeaderCase{-123456789.5L, "-123456790"},
        HeaderCase{9999999999.6L, "1.0000E+10"}, HeaderCase{1.23456789e15L, "1.2346E+15"},
        HeaderCase{-1.2345678e12L, "-1.235E+12"}, HeaderCase{-1e300L, "-1.00E+300"}));

// Beyond the largest double: only long double holds it (see ExtendedPrecisionOnly above).
INSTANTIATE_TEST_SUITE_P(ExtendedPrecisionOnly, HeaderValueTable,
                         ::testing::Values(HeaderCase{1e4000L, "1.00E+4000"}));

// An independent way to the same text: C's fixed notation with enough decimals to be exact
// for the values drawn below, then rounding of the decimal string by hand.
std::string ReferenceFormat(long double x) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.160Lf", std::fabs(x));
  std::string digits = buffer;
  const std::size_t point = digits.find('.');
  std::string integer_part = digits.substr(0, point);
  const int k = static_cast<int>(integer_part.size());
  const int decimals = 17 - k;
  std::string kept = integer_part + digits.substr(point + 1, decimals);
  const bool round_up = digits[point + 1 + decimals] >= '5';
  if (round_up) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i >= 0) {
      ++kept[i];
    } else {
      kept.insert(kept.begin(), '1');
    }
  }
  std::string text = kept.substr(0, kept.size() - decimals);
  if (decimals > 0) text += "." + kept.substr(kept.size() - decimals);
  TrimNumberText(text, true, true);
  const bool all_zero = text.find_first_not_of("0.") == std::string::npos;
  return (std::signbit(x) && !all_zero) ? "-" + text : text;
}

// Magnitudes from 2^-40 to below 10^17, where "%.160Lf" holds every binary digit.
TEST(FormatNumberProperty, MatchesExactDecimalRoundingForRandomValues) {
  std::mt19937_64 random(20240611);
  std::uniform_int_distribution<int> exponent(-40, 55);
  std::uniform_int_distribution<int> sign(0, 1);
  NumberBuffer buffer;
  for (int i = 0; i < 200000; ++i) {
    const bool as_double = i % 2 == 0;
    // Random 64-bit significand: every bit of a long double, or rounded to a double.
    long double x = std::ldexp(static_cast<long double>(random()), exponent(random) - 63);
    if (as_double) x = static_cast<double>(x);
    if (x >= 1e17L) continue;
    if (sign(random) != 0) x = -x;
    ASSERT_EQ(std::string(buffer.Format(x)), ReferenceFormat(x)) << "value index " << i;
  }
}

// Short binary fractions on top of integers of every length: many of them lie exactly
// halfway at the last kept decimal, where half-even and half-away rounding differ.
TEST(FormatNumberProperty, MatchesExactDecimalRoundingForShortBinaryFractions) {
  std::mt19937_64 random(77);
  std::uniform_int_distribution<int> integer_digits(0, 16);
  std::uniform_int_distribution<int> fraction_bits(1, 24);
  NumberBuffer buffer;
  int halfway_cases = 0;
  for (int i = 0; i < 100000; ++i) {
    const int digits = integer_digits(random);
    const long double integer =
        digits == 0 ? 0.0L
                    : std::floor(std::ldexp(static_cast<long double>(random()), -64) *
                                 std::pow(10.0L, digits));
    const int bits = fraction_bits(random);
    const long double fraction =
        std::ldexp(static_cast<long double>(random() % (1ULL << bits)), -bits);
    long double x = integer + fraction;
    if (x >= 1e17L) continue;
    if (i % 3 == 0) x = -x;
    const std::string expected = ReferenceFormat(x);
    ASSERT_EQ(std::string(buffer.Format(x)), expected) << "value index " << i;
    char exact[512];
    std::snprintf(exact, sizeof exact, "%.40Lf", std::fabs(x));
    const std::string text = exact;
    // The last kept decimal sits 17 digits from the start: k integer digits, 17 - k decimals.
    const std::size_t point = text.find('.');
    const std::size_t last_kept = point + (17 - point);
    if (text[last_kept + 1] == '5' &&
        text.find_first_not_of('0', last_kept + 2) == std::string::npos) {
      ++halfway_cases;
    }
  }
  // The draw must really reach the halfway values, or the test proves nothing about them.
  EXPECT_GT(halfway_cases, 1000);
}

// The double overload reads the double's own bits; its text must be the long double's for
// every kind of double: random bit patterns cover subnormals, huge integers, NaN and infinity.
TEST(FormatNumber, DoubleTextEqualsLongDoubleText) {
  const double edges[] = {0.0,
                          -0.0,
                          std::numeric_limits<double>::denorm_min(),
                          -std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::max(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(),
                          9223372036854775808.0,
                          9223372036854774784.0,
                          1e17,
                          99999999999999984.0,
                          0.5,
                          -1922.21915,
                          1e-300};
  NumberBuffer double_buffer;
  NumberBuffer wide_buffer;
  auto expect_same = [&](double x) {
    const std::string wide(wide_buffer.Format(static_cast<long double>(x)));
    ASSERT_EQ(std::string(double_buffer.Format(x)), wide) << "double " << x;
  };
  for (double x : edges) expect_same(x);
  std::mt19937_64 random(4711);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    expect_same(x);
    // Coordinate-sized values, where the drawing's numbers are.
    expect_same(std::ldexp(static_cast<double>(bits >> 11), -53 + static_cast<int>(i % 24)));
  }
}

TEST(FormatNumber, BufferTextEqualsStringTextAcrossSizes) {
  NumberBuffer buffer;
  const long double values[] = {1.5L, 1e30L, -2.25L, std::ldexp(1.0L, 13000), 0.1L, -1e20L};
  for (long double x : values) {
    EXPECT_EQ(std::string(buffer.Format(x)), FormatNumber(x));
  }
  // 2^13000 has 3914 decimal digits and ends in 6.
  const std::string huge = FormatNumber(std::ldexp(1.0L, 13000));
  EXPECT_EQ(huge.size(), 3914u);
  EXPECT_EQ(huge.back(), '6');
  EXPECT_EQ(huge.find_first_not_of("0123456789"), std::string::npos);
}

}  // namespace
}  // namespace korvane
