/*
 * Checks how file content is cut into lines, and how the lines are viewed and appended to
 * afterwards. A table of contents goes through AssignFileContent and is compared with the expected
 * lines; two short tests cover a range over the lines and an append after a file.
 */
#include "platform/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

struct SplitCase {
  const char* name;
  // A std::string with its own length, so that content can hold a zero byte.
  std::string content;
  std::vector<std::string> lines;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class FileContentSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(FileContentSplitting, GivesTheLinesOfTheFile) {
  TextLines lines;
  // Assigning must replace this line, even where the new content has no lines at all.
  lines.push_back("left over from an earlier file");
  lines.AssignFileContent(GetParam().content);
  EXPECT_EQ(lines.ToStrings(), GetParam().lines);
  EXPECT_EQ(lines.size(), GetParam().lines.size());
}

// Literals are split after \x1A because a hex escape would swallow following letters such as "de".
// The lambda turns the names into parts of test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileContentSplitting,
    ::testing::Values(
        SplitCase{"CrLf", "[NCAD400]\r\nX1=5\r\nY1=7\r\n", {"[NCAD400]", "X1=5", "Y1=7"}},
        SplitCase{"LfOnly", "a\nb\n", {"a", "b"}},
        SplitCase{"LoneCrInsideLineIsDropped", "ab\rcd\r\nef\n", {"abcd", "ef"}},
        SplitCase{"CrBeforeLfOnLastLine", "a\r\nb\r", {"a", "b"}},
        SplitCase{"FinalLfStartsNoFurtherLine", "one\n", {"one"}},
        SplitCase{"NoLineEndAtAll", "only", {"only"}}, SplitCase{"EmptyFile", "", {}},
        SplitCase{"JustOneLf", "\n", {""}},
        SplitCase{"EmptyLinesInside", "a\n\n\nb", {"a", "", "", "b"}},
        SplitCase{"CtrlZEndsTheText",
                  "a\r\nbc\x1A"
                  "de\r\nf\r\n",
                  {"a", "bc"}},
        SplitCase{"CtrlZAtLineStart",
                  "a\r\n\x1A"
                  "b\r\n",
                  {"a"}},
        SplitCase{"CtrlZFirst",
                  "\x1A"
                  "abc",
                  {}},
        SplitCase{"OnlyCarriageReturns", "\r\r\r", {}},
        SplitCase{
            "OtherControlBytesStay", std::string("a\tb\0c\n", 6), {std::string("a\tb\0c", 5)}},
        SplitCase{"EightBitBytesStay", "K\xF6rper\xB0\n", {"K\xF6rper\xB0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLines, LineRangeViewsAContiguousRun) {
  TextLines lines;
  lines.AssignFileContent("0\n1\n2\n3\n4\n");
  LineRange range{&lines, 1, 3};
  ASSERT_EQ(range.size(), 3u);
  EXPECT_EQ(range[0], "1");
  EXPECT_EQ(range[2], "3");
}

// The final CR LF already closed "b", so "c" follows without an empty line between.
TEST(TextLines, PushBackAfterAssignKeepsEarlierLines) {
  TextLines lines;
  lines.AssignFileContent("a\r\nb\r\n");
  lines.push_back("c");
  EXPECT_EQ(lines.ToStrings(), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace korvane
