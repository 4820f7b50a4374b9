#include "conversion/fmc_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace korvane {
namespace {

struct RealCase {
  std::string text;
  bool ok;
  double value;
};

void PrintTo(const RealCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseFmcRealTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(ParseFmcRealTest, ParsesOrStoresTheErrorValue) {
  const RealCase& c = GetParam();
  const ParsedValue<double> parsed = ParseFmcReal(c.text);
  EXPECT_EQ(parsed.ok, c.ok);
  EXPECT_EQ(parsed.value, c.value);
  EXPECT_TRUE(std::isfinite(parsed.value));
}

const double kMinSubnormal = std::numeric_limits<double>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Grammar, ParseFmcRealTest,
    ::testing::Values(
        // Well-formed values.
        RealCase{"0", true, 0.0}, RealCase{"12.5", true, 12.5}, RealCase{"-12.5", true, -12.5},
        RealCase{"+7", true, 7.0}, RealCase{"007.250", true, 7.25}, RealCase{"5.", true, 5.0},
        RealCase{".5", true, 0.5}, RealCase{"-.5", true, -0.5}, RealCase{".", true, 0.0},
        RealCase{"E5", true, 0.0}, RealCase{"-E5", true, 0.0}, RealCase{"1E5", true, 1e5},
        RealCase{"1.5E3", true, 1500.0}, RealCase{"1.5E+3", true, 1500.0},
        RealCase{"25E-1", true, 2.5}, RealCase{"-1.25E-2", true, -0.0125},
        // Values reach the parser upper-cased; a lower-case exponent mark means the same.
        RealCase{"1.5e3", true, 1500.0},
        // Errors store the digits read before the offending character, as one whole number.
        RealCase{"-12.5XX", false, 125.0}, RealCase{"1.5E3Q", false, 153.0},
        RealCase{"1E5X", false, 15.0}, RealCase{"1.5E", false, 15.0},
        RealCase{"1.5E+", false, 15.0}, RealCase{"E", false, 0.0}, RealCase{"1,5", false, 1.0},
        RealCase{"ABC", false, 0.0}, RealCase{"A12", false, 0.0}, RealCase{"1.2.3", false, 12.0},
        RealCase{"12 5", false, 12.0}, RealCase{"\t5", false, 0.0}, RealCase{"5\t", false, 5.0},
        RealCase{"+-1", false, 0.0}, RealCase{"1E5.5", false, 15.0}, RealCase{"0012X", false, 12.0},
        RealCase{"-", false, 0.0}, RealCase{"+", false, 0.0}, RealCase{"", false, 0.0}));

INSTANTIATE_TEST_SUITE_P(
    CorrectRounding, ParseFmcRealTest,
    ::testing::Values(
        RealCase{"0.1", true, 0.1}, RealCase{"0.3", true, 0.3},
        RealCase{"123456.789", true, 123456.789},
        // 2^53 + 1 lies half-way between two doubles: ties go to the even one.
        RealCase{"9007199254740993", true, 9007199254740992.0},
        // Exactly half-way above 1, and just beyond half-way: only exact decimal rounding
        // tells these apart.
        RealCase{"1.00000000000000011102230246251565404236316680908203125", true, 1.0},
        RealCase{"1.00000000000000011102230246251565404236316680908203126", true,
                 1.0000000000000002},
        RealCase{"2.2250738585072011E-308", true, 2.2250738585072011e-308},
        RealCase{"1.7976931348623157E308", true, std::numeric_limits<double>::max()}));

INSTANTIATE_TEST_SUITE_P(
    Range, ParseFmcRealTest,
    ::testing::Values(
        // Too large for a double: an error that stores 0, never an infinity.
        RealCase{"1E400", false, 0.0}, RealCase{"-1E400", false, 0.0},
        RealCase{"1.7976931348623159E308", false, 0.0}, RealCase{"1E+100000", false, 0.0},
        RealCase{"1E99999999999999999999999", false, 0.0},
        // Too small for a double: zero or the nearest subnormal, parsed successfully.
        RealCase{"1E-400", true, 0.0}, RealCase{"2E-324", true, 0.0},
        RealCase{"4.9E-324", true, kMinSubnormal}, RealCase{"1000E-330", true, 0.0},
        RealCase{"1E-100000", true, 0.0}, RealCase{"-1E-100000", true, 0.0},
        RealCase{"1E-99999999999999999999999", true, 0.0}, RealCase{"0E99999", true, 0.0},
        // A large mantissa with a small exponent and the other way round.
        RealCase{"0.0001E309", true, 1e305},
        RealCase{std::string(400, '1') + "E-390", true, 1111111111.11111111111111111},
        // The error value of hundreds of digits does not fit a double either.
        RealCase{std::string(300, '1') + "X", false, std::stod(std::string(300, '1'))},
        RealCase{std::string(309, '9') + "X", false, 0.0},
        RealCase{"0000" + std::string(308, '9') + "X", false, std::stod(std::string(308, '9'))},
        RealCase{std::string("1.") + std::string(400, '0') + "X", false, 0.0}));

INSTANTIATE_TEST_SUITE_P(
    LongInput, ParseFmcRealTest,
    ::testing::Values(RealCase{std::string(10000, '9'), false, 0.0},
                      RealCase{std::string(10000, '9') + "X", false, 0.0},
                      RealCase{"1." + std::string(10000, '0'), true, 1.0},
                      RealCase{"0." + std::string(10000, '0') + "1", true, 0.0},
                      RealCase{"0." + std::string(10000, '0') + "1E10002", true, 10.0},
                      RealCase{std::string(10000, '9') + "E-10000", true, 1.0},
                      RealCase{"." + std::string(10000, '5'), true, 0.55555555555555555555555555}));

struct IntegerCase {
  std::string text;
  bool ok;
  std::int32_t value;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseFmcIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseFmcIntegerTest, ParsesOrStoresTheErrorValue) {
  const IntegerCase& c = GetParam();
  const ParsedValue<std::int32_t> parsed = ParseFmcInteger(c.text);
  EXPECT_EQ(parsed.ok, c.ok);
  EXPECT_EQ(parsed.value, c.value);
}

constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Decimal, ParseFmcIntegerTest,
    ::testing::Values(
        IntegerCase{"0", true, 0}, IntegerCase{"7", true, 7}, IntegerCase{"-1", true, -1},
        IntegerCase{"+12", true, 12}, IntegerCase{"007", true, 7}, IntegerCase{"-0", true, 0},
        IntegerCase{"2147483647", true, 2147483647}, IntegerCase{"-2147483648", true, kInt32Min},
        IntegerCase{"00000000002147483647", true, 2147483647},
        // Out of range: the error comes at the digit that leaves the range.
        IntegerCase{"2147483648", false, 214748364}, IntegerCase{"-2147483649", false, 214748364},
        IntegerCase{"99999999999", false, 999999999}, IntegerCase{"21474836470", false, 2147483647},
        // The error value carries no sign.
        IntegerCase{"3.0", false, 3}, IntegerCase{"-3.0", false, 3}, IntegerCase{"12A", false, 12},
        IntegerCase{"A", false, 0}, IntegerCase{"1 2", false, 1}, IntegerCase{"\t1", false, 0},
        IntegerCase{"--1", false, 0}, IntegerCase{"+-1", false, 0},
        // The magnitude 2147483648 is only in range with its minus sign; without it, the
        // 32-bit pattern is what remains.
        IntegerCase{"-2147483648A", false, kInt32Min}, IntegerCase{"-", false, 0},
        IntegerCase{"+", false, 0}, IntegerCase{"", false, 0}));

INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, ParseFmcIntegerTest,
    ::testing::Values(
        IntegerCase{"$0A", true, 10}, IntegerCase{"X1F", true, 31}, IntegerCase{"0X1F", true, 31},
        IntegerCase{"$7FFFFFFF", true, 2147483647}, IntegerCase{"$FFFFFFFF", true, -1},
        IntegerCase{"$80000000", true, kInt32Min}, IntegerCase{"$00000001", true, 1},
        // Values reach the parser upper-cased; lower-case prefixes and digits mean the same.
        IntegerCase{"0x1f", true, 31}, IntegerCase{"x0a", true, 10},
        // A sign negates the 32-bit pattern.
        IntegerCase{"-$0A", true, -10}, IntegerCase{"+$0A", true, 10},
        IntegerCase{"-X0A", true, -10}, IntegerCase{"-0X0A", true, -10},
        IntegerCase{"-$FFFFFFFF", true, 1}, IntegerCase{"-$80000000", true, kInt32Min},
        // The ninth digit is an error, leading zeros included; the first eight remain.
        IntegerCase{"$123456789", false, 0x12345678}, IntegerCase{"$000000001", false, 0},
        IntegerCase{"$FFFFFFFFF", false, -1}, IntegerCase{"-$123456789", false, 0x12345678},
        // Bad characters and prefixes without digits.
        IntegerCase{"$1G", false, 1}, IntegerCase{"$A.0", false, 10}, IntegerCase{"$", false, 0},
        IntegerCase{"X", false, 0}, IntegerCase{"0X", false, 0}, IntegerCase{"-$", false, 0},
        IntegerCase{"$-1", false, 0}, IntegerCase{"$$1", false, 0}, IntegerCase{"0$1", false, 0},
        // "00X1" is no prefix: a decimal zero followed by a bad character.
        IntegerCase{"00X1", false, 0}, IntegerCase{"5X1", false, 5}));

}  // namespace
}  // namespace korvane
