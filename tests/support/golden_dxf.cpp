/*
 * Compares a document with its stored golden file as whole texts, and searches line by line only
 * to word the failure message.
 */
#include "support/golden_dxf.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/temp_folder.h"

namespace korvane::testing {

void ExpectGolden(const std::string& actual, const std::string& golden_name) {
  const std::string expected = ReadFileBytes(FixturePath("golden/" + golden_name + ".dxf"));
  // Without this stop, an empty document would match an empty golden text.
  ASSERT_FALSE(expected.empty()) << "golden file missing: " << golden_name;
  EXPECT_TRUE(actual == expected) << golden_name << ": " << FirstDifference(actual, expected);
}

std::string FirstDifference(const std::string& actual, const std::string& expected) {
  std::size_t line = 1;
  std::size_t a = 0;
  std::size_t e = 0;
  while (a < actual.size() || e < expected.size()) {
    // npos is the largest size, so min turns "no CR LF left" into the end of the text.
    const std::size_t a_end = std::min(actual.find("\r\n", a), actual.size());
    const std::size_t e_end = std::min(expected.find("\r\n", e), expected.size());
    const std::string a_line = actual.substr(a, a_end - a);
    const std::string e_line = expected.substr(e, e_end - e);
    if (a_line != e_line) {
      return "line " + std::to_string(line) + ": got \"" + a_line + "\", expected \"" + e_line +
             "\"";
    }
    // A last line without CR LF must not step past the end.
    a = std::min(a_end + 2, actual.size());
    e = std::min(e_end + 2, expected.size());
    ++line;
  }
  // Reached when, for example, only one text ends its last line with CR LF.
  return "line ends differ";
}

}  // namespace korvane::testing
