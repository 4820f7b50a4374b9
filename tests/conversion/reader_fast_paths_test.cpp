// The reader's shortcuts against the plain rules they replace: the exact-double shortcut of
// the real grammar against the general correctly rounded conversion, and the bracket-word
// search from "[" positions against testing every word anywhere in the line.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "conversion/fmc_numbers.h"
#include "conversion/fmc_reader.h"
#include "plain_bracket_rule.h"

namespace korvane {
namespace {

using testing::kBracketWords;
using testing::PlainRuleCode;

// The general conversion of a well-formed real, sign and all.
double GeneralValue(const std::string& text) {
  std::string_view number = text;
  bool negative = false;
  if (!number.empty() && (number[0] == '+' || number[0] == '-')) {
    negative = number[0] == '-';
    number.remove_prefix(1);
  }
  double value = 0;
  std::from_chars(number.data(), number.data() + number.size(), value);
  return negative ? -value : value;
}

std::string Digits(std::mt19937_64& random, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random() % 10);
  return digits;
}

// Mantissas of up to 22 digits and exponents up to 30 in size: on both sides of the limits
// of the shortcut (2^53, 19 digits, 10^22).
std::string RandomReal(std::mt19937_64& random) {
  std::string text;
  if (random() % 3 == 0) text += random() % 2 ? "-" : "+";
  const int integer_digits = static_cast<int>(random() % 12);
  const int fraction_digits = static_cast<int>(random() % 12);
  text += Digits(random, integer_digits);
  if (fraction_digits > 0 || integer_digits == 0) {
    text += '.';
    text += Digits(random, fraction_digits);
  }
  if (integer_digits + fraction_digits == 0) text += "0";
  if (random() % 3 == 0) {
    text += random() % 2 ? "E" : "e";
    if (random() % 2) text += random() % 2 ? "-" : "+";
    text += std::to_string(random() % 31);
  }
  return text;
}

TEST(RealShortcut, EqualsTheGeneralConversionForRandomTexts) {
  std::mt19937_64 random(1234);
  for (int i = 0; i < 300000; ++i) {
    const std::string text = RandomReal(random);
    const ParsedValue<double> parsed = ParseFmcReal(text);
    ASSERT_TRUE(parsed.ok) << text;
    const double expected = GeneralValue(text);
    ASSERT_EQ(parsed.value, expected) << text;
    ASSERT_EQ(std::signbit(parsed.value), std::signbit(expected)) << text;
  }
}

TEST(RealShortcut, EqualsTheGeneralConversionAtItsLimits) {
  const char* const texts[] = {
      "9007199254740992",          // 2^53: still exact
      "9007199254740993",          // 2^53 + 1: rounds
      "9007199254740995",          // rounds up to an even significand
      "900719925474099.3",         // the same digits with a decimal point
      "1234567890123456789",       // 19 digits
      "12345678901234567891",      // 20 digits
      "0000000000000000000001.5",  // leading zeros count as digits
      "1E22",
      "1E23",
      "1.5E-22",
      "15E-23",
      "0.0000000000000000000001",
      "0.00000000000000000000001",
      "4503599627370497.5",  // a halfway case between two doubles
      "-0",
      "-0.000",
      "+.5",
      "5.",
      "123.456E-2",
      "2.2250738585072014E-308",
      "1.7976931348623157E308",
  };
  for (const char* text : texts) {
    const ParsedValue<double> parsed = ParseFmcReal(text);
    ASSERT_TRUE(parsed.ok) << text;
    EXPECT_EQ(parsed.value, GeneralValue(text)) << text;
    EXPECT_EQ(std::signbit(parsed.value), std::signbit(GeneralValue(text))) << text;
  }
}

// The real grammar walked character by character, with the error value of the digits read
// before the offending character. Values stay far inside a double's range here.
ParsedValue<double> ReferenceReal(const std::string& text) {
  auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  auto error_at = [&](std::size_t offending) {
    std::string digits;
    for (std::size_t i = 0; i < offending; ++i) {
      if (digit(i) && !(digits.empty() && text[i] == '0')) digits += text[i];
    }
    double value = 0;
    if (!digits.empty()) std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ParsedValue<double>{value, false};
  };
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  if (pos == text.size()) return {0.0, false};
  std::size_t digits = 0;
  while (digit(pos)) ++pos, ++digits;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (digit(pos)) ++pos, ++digits;
  }
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const std::size_t exponent_digits = pos;
    while (digit(pos)) ++pos;
    if (pos == exponent_digits) return error_at(pos);
  }
  if (pos != text.size()) return error_at(pos);
  // Too large for a double is a parse error; too small rounds to zero.
  if (std::isinf(std::strtod(text.c_str(), nullptr))) return {0.0, false};
  const bool negative = text[0] == '-';
  if (digits == 0) return {negative ? -0.0 : 0.0, true};
  return {GeneralValue(text), true};
}

// Short texts of digits, points, signs, exponent marks and stray characters (a comma, a
// blank, a tab, an 8-bit byte), so that both the shortcut and its refusals are exercised.
TEST(RealShortcut, AgreesWithTheGrammarOnTextsWithStrayCharacters) {
  static constexpr char kAlphabet[] = "0123456789012345678901234567890123456789..+-eE ,\t\xB0:/";
  std::mt19937_64 random(31337);
  int accepted = 0;
  for (int i = 0; i < 300000; ++i) {
    std::string text;
    const std::size_t length = random() % 19;
    for (std::size_t k = 0; k < length; ++k) text += kAlphabet[random() % (sizeof kAlphabet - 1)];
    const ParsedValue<double> parsed = ParseFmcReal(text);
    const ParsedValue<double> expected = ReferenceReal(text);
    ASSERT_EQ(parsed.ok, expected.ok) << text;
    ASSERT_EQ(parsed.value, expected.value) << text;
    ASSERT_EQ(std::signbit(parsed.value), std::signbit(expected.value)) << text;
    if (parsed.ok) ++accepted;
  }
  // The draw has to reach well-formed numbers too, not only refusals.
  EXPECT_GT(accepted, 10000);
}

// First lines built from pieces of the words, so that words overlap, nest and break off.
std::string RandomFirstLine(std::mt19937_64& random) {
  std::string line = "[";
  const int pieces = 1 + static_cast<int>(random() % 5);
  for (int i = 0; i < pieces; ++i) {
    std::string word(kBracketWords[random() % kBracketWords.size()].first);
    if (random() % 2) word = word.substr(random() % word.size());
    if (random() % 3 == 0) word = word.substr(0, random() % (word.size() + 1));
    if (random() % 2) {
      for (char& c : word) {
        if (c >= 'A' && c <= 'Z' && random() % 2) c = static_cast<char>(c - 'A' + 'a');
      }
    }
    line += word;
    if (random() % 4 == 0) line += random() % 2 ? "[" : " x=1 ";
  }
  return line;
}

TEST(BracketWordSearch, GivesTheCodeOfTheLatestWordAnywhereInTheLine) {
  std::mt19937_64 random(99);
  int coded = 0;
  for (int i = 0; i < 100000; ++i) {
    const std::string line = RandomFirstLine(random);
    TextLines lines;
    lines.push_back(line);
    std::int32_t line_index = 0;
    LineRange command_lines;
    FmcCommand command;
    ASSERT_TRUE(ReadNextCommand(lines, line_index, command_lines, command));
    ASSERT_EQ(command.Code, PlainRuleCode(line)) << line;
    if (command.Code != 0) ++coded;
  }
  // The draw has to reach real words, not only broken pieces.
  EXPECT_GT(coded, 30000);
}

}  // namespace
}  // namespace korvane
