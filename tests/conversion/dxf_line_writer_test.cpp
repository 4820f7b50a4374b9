#include "conversion/dxf_line_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/memory_file_system.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;

// The text of the line of this length in this round: printable bytes that change with both.
std::string LineText(int round, std::size_t length) {
  std::string line;
  for (std::size_t i = 0; i < length; ++i) {
    line += static_cast<char>('!' + (round * 7 + length * 3 + i) % 90);
  }
  return line;
}

// Short lines are copied into the lent room in pieces chosen by their length; every length up
// to well past the longest piece must arrive byte for byte, also where the buffer fills up in
// between and the line goes out as a write of its own, and so must lines longer than the buffer.
TEST(DxfLineWriter, LinesOfEveryLengthArriveWholeInARealFile) {
  TempFolder temp;
  const std::string path = temp / "lengths.dxf";
  std::unique_ptr<FileSystem> files = MakeNativeFileSystem();
  IoResult result = -1;
  auto out = files->CreateText(path, result);
  ASSERT_TRUE(out);
  DxfLineWriter lines(*out);
  std::string expected;
  for (int round = 0; round < 300; ++round) {
    for (std::size_t length = 0; length <= 70; ++length) {
      const std::string line = LineText(round, length);
      lines.Text(line);
      expected += line + "\r\n";
    }
    if (round == 150) {
      const std::string long_line(600 * 1024, 'L');
      lines.Text(long_line);
      expected += long_line + "\r\n";
    }
  }
  EXPECT_EQ(lines.TakeIoResult(true), 0);
  EXPECT_EQ(out->Close(), 0);
  EXPECT_EQ(ReadFileBytes(path), expected);
}

// A writer that lends no room sees each line, line end included, as one write: a failing write
// can be pinned to one line.
TEST(DxfLineWriter, EachLineIsOneWriteWhereNoRoomIsLent) {
  MemoryFileSystem fs;
  IoResult result = -1;
  auto out = fs.CreateText("/t/lines.dxf", result);
  ASSERT_TRUE(out);
  DxfLineWriter lines(*out);
  std::string expected;
  int count = 0;
  for (std::size_t length : {0, 1, 3, 17, 61, 62, 63, 64, 200, 5000}) {
    const std::string line = LineText(1, length);
    lines.Text(line);
    expected += line + "\r\n";
    ++count;
    EXPECT_EQ(fs.write_count(), count) << "line of " << length;
  }
  EXPECT_EQ(lines.TakeIoResult(), 0);
  EXPECT_EQ(fs.files["/t/lines.dxf"], expected);
}

struct SpellingCase {
  const char* name;
  std::function<void(DxfLineWriter&)> write;
  const char* bytes;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SpellingCase& c, std::ostream* os) { *os << c.name; }

class Spelling : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(Spelling, WritesTheGroupCodeAndValueLines) {
  MemoryFileSystem fs;
  IoResult result = -1;
  auto out = fs.CreateText("/t/pair.dxf", result);
  ASSERT_TRUE(out);
  DxfLineWriter lines(*out);
  GetParam().write(lines);
  EXPECT_EQ(lines.TakeIoResult(), 0);
  EXPECT_EQ(fs.files["/t/pair.dxf"], GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, Spelling,
    ::testing::Values(
        SpellingCase{"code", [](DxfLineWriter& l) { l.Pair(0, "LINE"); }, "  0\r\nLINE\r\n"},
        SpellingCase{"two_digit_code", [](DxfLineWriter& l) { l.Pair(62, "x"); }, " 62\r\nx\r\n"},
        SpellingCase{"code_beyond_three_digits", [](DxfLineWriter& l) { l.Code(1071); },
                     "1071\r\n"},
        SpellingCase{"bare_code", [](DxfLineWriter& l) { l.BarePair(999, "c"); }, "999\r\nc\r\n"},
        SpellingCase{"bare_single_digit", [](DxfLineWriter& l) { l.BareCode(9); }, "9\r\n"},
        SpellingCase{"flag", [](DxfLineWriter& l) { l.FlagPair(70, 3); }, " 70\r\n     3\r\n"},
        SpellingCase{"integer", [](DxfLineWriter& l) { l.IntegerPair(62, -7); }, " 62\r\n-7\r\n"},
        SpellingCase{"number", [](DxfLineWriter& l) { l.NumberPair(10, 0.5); }, " 10\r\n0.5\r\n"},
        SpellingCase{"empty_value", [](DxfLineWriter& l) { l.Pair(2, ""); }, "  2\r\n\r\n"}),
    [](const ::testing::TestParamInfo<SpellingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvane
