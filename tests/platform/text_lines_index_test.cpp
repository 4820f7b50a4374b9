// The compact line index: lines far apart, long lines, and every mix of line ends, checked
// against the plain rule (cut at Ctrl+Z, drop every CR, split at LF, no line after a final LF).

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/text_lines.h"

namespace korvane {
namespace {

std::vector<std::string> ReferenceLines(const std::string& content) {
  std::string text = content.substr(0, content.find('\x1A'));
  std::erase(text, '\r');
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Random text from pieces that stress the index: short FMC-like lines, empty lines, every line
// end, lone CRs, and now and then a line long enough to overflow 16-bit offsets.
std::string RandomContent(std::mt19937_64& random, bool only_cr_lf) {
  static const char* const kPieces[] = {"[NCAD400]", "SPX=1.5", "", "X=", "LAYER=a b"};
  std::string text;
  const int lines = static_cast<int>(random() % 400);
  for (int i = 0; i < lines; ++i) {
    if (random() % 50 == 0) {
      text.append(70000 + random() % 70000, static_cast<char>('a' + random() % 26));
    } else {
      text += kPieces[random() % 5];
    }
    if (only_cr_lf) {
      text += "\r\n";
      continue;
    }
    switch (random() % 6) {
      case 0:
        text += "\n";
        break;
      case 1:
        text += "\r";
        break;  // a lone CR inside a line
      case 2:
        text += "\r\r\n";
        break;
      default:
        text += "\r\n";
        break;
    }
  }
  if (random() % 4 == 0 && !text.empty()) text.pop_back();  // no final LF, or a final lone CR
  // Now and then a Ctrl+Z anywhere, which ends the text there.
  if (random() % 5 == 0 && !text.empty()) text[random() % text.size()] = '\x1A';
  return text;
}

TEST(TextLinesIndex, MatchesThePlainRuleOnRandomTexts) {
  std::mt19937_64 random(4711);
  for (int round = 0; round < 300; ++round) {
    const std::string content = RandomContent(random, round % 2 == 0);
    TextLines lines;
    lines.AssignFileContent(content);
    ASSERT_EQ(lines.ToStrings(), ReferenceLines(content)) << "round " << round;
  }
}

// A walk from line to line finds every line as indexing does, across wide groups and with
// either line end.
TEST(TextLinesIndex, LineAfterWalksTheSameLines) {
  std::mt19937_64 random(4712);
  for (int round = 0; round < 100; ++round) {
    TextLines lines;
    lines.AssignFileContent(RandomContent(random, round % 2 == 0));
    if (round % 3 == 0) lines.push_back("appended");
    if (lines.empty()) continue;
    std::string_view line = lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i) {
      line = lines.LineAfter(line, i);
      ASSERT_EQ(line, lines[i]) << "round " << round << ", line " << i;
    }
  }
}

// The LF count that a stream notes for every window: texts of every density, long enough that
// the vector loop empties its byte counters (every 255 rounds) and ends at every offset.
TEST(TextLinesIndex, CountLineFeedsCountsEveryLf) {
  std::mt19937_64 random(815);
  for (const std::size_t length : {0, 1, 15, 16, 17, 4079, 4080, 4081, 4096, 65537}) {
    for (const unsigned lf_in : {1u, 2u, 13u, 1000u}) {
      std::string text(length, 'x');
      for (char& c : text) {
        if (lf_in == 1) {
          c = '\n';  // every byte lane's counter reaches its limit
        } else if (random() % lf_in == 0) {
          c = random() % 2 ? '\n' : '\r';
        }
      }
      EXPECT_EQ(CountLineFeeds(text),
                static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')))
          << length << " bytes, one in " << lf_in;
    }
  }
}

// A group of 64 lines that spans more than 64 KiB keeps full starts; the groups around it
// must still find their lines.
TEST(TextLinesIndex, LongLinesInsideAndAcrossGroups) {
  std::vector<std::string> expected;
  std::string content;
  for (int i = 0; i < 300; ++i) {
    std::string line = std::to_string(i);
    line.insert(line.begin(), 'L');
    if (i == 10 || i == 64 || i == 130 || i == 131) line.append(70000, 'x');
    expected.push_back(line);
    content += line + "\r\n";
  }
  TextLines lines;
  lines.AssignFileContent(content);
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(lines[i], expected[i]) << "line " << i;
}

TEST(TextLinesIndex, ManyLinesReachEveryGroup) {
  std::string content;
  for (int i = 0; i < 100000; ++i) content += std::to_string(i) + (i % 3 == 0 ? "\n" : "\r\n");
  TextLines lines;
  lines.AssignFileContent(content);
  ASSERT_EQ(lines.size(), 100000u);
  for (int i = 0; i < 100000; i += 997) EXPECT_EQ(lines[i], std::to_string(i));
  EXPECT_EQ(lines[99999], "99999");
}

// Appending after a file was taken over keeps the file's line ends out of the lines.
TEST(TextLinesIndex, PushBackAfterEachKindOfLineEnd) {
  const char* const contents[] = {"a\r\nb\r\n", "a\r\nb", "a\nb\n", "a\rx\nb", "a\r\nb\r"};
  for (const char* content : contents) {
    TextLines lines;
    lines.AssignFileContent(content);
    const std::string b = ReferenceLines(content).back();
    lines.push_back("c");
    lines.push_back("");
    lines.push_back("d");
    EXPECT_EQ(lines.ToStrings(),
              (std::vector<std::string>{ReferenceLines(content)[0], b, "c", "", "d"}))
        << content;
  }
}

TEST(TextLinesIndex, PushBackBuildsALongListFromNothing) {
  TextLines lines;
  std::vector<std::string> expected;
  for (int i = 0; i < 1000; ++i) {
    std::string line(static_cast<std::size_t>(i % 7 == 0 ? 20000 : i % 5), 'a' + i % 26);
    lines.push_back(line);
    expected.push_back(line);
  }
  EXPECT_EQ(lines.ToStrings(), expected);
  lines.clear();
  EXPECT_TRUE(lines.empty());
  lines.push_back("again");
  EXPECT_EQ(lines.ToStrings(), std::vector<std::string>{"again"});
}

}  // namespace
}  // namespace korvane
