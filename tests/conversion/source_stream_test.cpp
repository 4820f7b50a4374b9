#include "conversion/source_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <ostream>
#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace korvane {
namespace {

constexpr const char* kPath = "/in/teil.fmc";

struct StreamCase {
  const char* name;
  std::string text;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

std::string LongLine() {
  return "[NCAD404]\r\nLAYER=" + std::string(300, 'a') + "\r\nX=1\r\nY=2\r\n";
}

const std::vector<StreamCase>& StreamCases() {
  static const std::vector<StreamCase> cases = {
      {"CrLfBlocks",
       "[NCAD404]\r\nX=1\r\nY=2\r\n[NCAD400]\r\nSPX=1\r\nSPY=2\r\nEPX=3\r\nEPY=4\r\n"
       "[LAYER]\r\nNAME=Kontur\r\nFCOL=12\r\n"},
      {"LastLineWithoutLineEnd", "[NCAD404]\r\nX=1\r\n[NCAD404]\r\nX=2\r\nY=3"},
      {"LastLineABlockStart", "[NCAD404]\r\nX=1\r\nY=2\r\n[LAYER]"},
      {"LongLineAmongShortOnes", LongLine() + LongLine() + "[CAM]\r\nWZ=3\r\n"},
      {"OneLongBlock", "[NCAD400]\r\n" + std::string(200, 'x') + "\r\nSPX=1\r\n" +
                           std::string(150, ' ') + "\r\nEPX=2\r\n"},
      {"LinesBeforeTheFirstBlock",
       "Kopf\r\n\r\nnoch eine Zeile\r\nX=9\r\n[NCAD404]\r\nX=1\r\nY=2\r\n"},
      {"NoBlockAtAll", std::string(60, '\n') + "Text ohne Block\n\n"},
      {"CtrlZEndsTheText",
       "[NCAD404]\r\nX=1\r\nY=2\r\n[NCAD404]\r\nX=\x1A"
       "3\r\n[NCAD404]\r\n"},
      {"CrBeforeABracket", "\r[NCAD404]\r\nX=1\r\n\r\r[LAYER]\r\nNAME=a\n\r\n[CAD]\r\r\n"},
      {"LoneCrs", "[CAD]\ra\rb\r\r\nc\n\r[CAD]\n\r"},
      {"BracketInsideALine", "[NCAD404]\r\nNAME=x[y\r\nX=[1\r\n [NCAD404]\r\n[NCAD404]\r\nY=2\r\n"},
      {"LfOnly", "[NCAD404]\nX=1\nY=2\n[NCAD404]\nX=3\n"},
      {"TwoLines", "[NCAD404]\r\nX=1\r\n"},
      {"Empty", ""},
  };
  return cases;
}

class SourceStreamTest : public ::testing::TestWithParam<StreamCase> {
 protected:
  MemoryFileSystem fs;
};

std::vector<std::string> LinesOf(std::string_view bytes) {
  TextLines split;
  split.AssignFileContent(std::string(bytes));
  return split.ToStrings();
}

// Through buffers of every size from one byte on, the windows follow each other without gap
// and hold the lines of the whole text in order, each window after the first starts a block (or
// the text has none before it), and the first holds three lines unless it is the whole text.
// The line count and last line kept on the way are those of the lines split so far.
TEST_P(SourceStreamTest, WindowsHoldTheLinesOfTheWholeText) {
  const std::string& text = GetParam().text;
  fs.files[kPath] = text;
  const std::vector<std::string> expected = LinesOf(text);

  for (std::size_t buffer = 1; buffer <= text.size() + 2; ++buffer) {
    SCOPED_TRACE("buffer " + std::to_string(buffer));
    SourceStream stream;
    ASSERT_EQ(stream.Open(fs, kPath, buffer), ReadStatus::Ok);
    EXPECT_TRUE(stream.AtEnd() || LinesOf(stream.Bytes()).size() >= 3);
    std::vector<std::string> lines;
    std::uint64_t next_byte = 0;
    bool first = true;
    bool block_seen = false;
    do {
      EXPECT_EQ(stream.BytesBefore(), next_byte);
      next_byte += stream.Bytes().size();
      const std::vector<std::string> window = LinesOf(stream.Bytes());
      if (!first && block_seen) {
        ASSERT_FALSE(window.empty());
        EXPECT_EQ(window[0].substr(0, 1), "[");
      }
      for (const std::string& line : window) {
        lines.push_back(line);
        block_seen = block_seen || line.starts_with("[");
      }
      EXPECT_EQ(stream.LinesSoFar(), lines.size());
      if (!lines.empty()) {
        EXPECT_EQ(stream.LastLine(), lines.back());
      }
      first = false;
    } while (stream.Next());
    EXPECT_FALSE(stream.Failed());
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(stream.LinesSoFar(), expected.size());
    EXPECT_EQ(stream.LastLine(), expected.empty() ? "" : expected.back());
    EXPECT_EQ(stream.Close(), 0);
  }
}

// A second read by the first read's window ends gives the same windows, whatever its buffer
// (one byte makes it grow for every window), also when each window is handed over into rooms
// taken in turn (empty ones, and one too small); the hash agrees.
TEST_P(SourceStreamTest, ASecondReadByTheFirstReadsWindowEndsGivesTheSameWindows) {
  const std::string& text = GetParam().text;
  fs.files[kPath] = text;
  for (std::size_t buffer = 1; buffer <= text.size() + 2; ++buffer) {
    SCOPED_TRACE("buffer " + std::to_string(buffer));
    SourceStream first;
    ASSERT_EQ(first.Open(fs, kPath, buffer), ReadStatus::Ok);
    std::vector<std::string> windows;
    std::vector<std::uint64_t> ends;
    do {
      windows.emplace_back(first.Bytes());
      ends.push_back(first.BytesBefore() + first.Bytes().size());
    } while (first.Next());

    for (std::size_t second_buffer : {buffer, std::size_t{1}}) {
      SourceStream second;
      std::array<HugePageBuffer, 3> rooms;
      std::array<std::size_t, 3> capacities{0, 0, 1};
      rooms[2] = AllocateHugePageBuffer(1);
      ASSERT_EQ(second.Open(fs, kPath, second_buffer, &ends), ReadStatus::Ok);
      for (std::size_t i = 0; i < windows.size(); ++i) {
        EXPECT_EQ(second.Bytes(), windows[i]);
        EXPECT_EQ(second.AtEnd(), i + 1 == windows.size());
        const std::size_t size = second.Bytes().size();
        HugePageBuffer& room = rooms[i % rooms.size()];
        ASSERT_TRUE(second.HandOverWindow(room, capacities[i % rooms.size()]));
        EXPECT_EQ(std::string_view(room.get(), size), windows[i]);
        EXPECT_TRUE(second.Bytes().empty());
        ASSERT_EQ(second.Next(), i + 1 < windows.size());
      }
      EXPECT_FALSE(second.Failed());
      EXPECT_EQ(second.Content().Length(), first.Content().Length());
      EXPECT_EQ(second.Content().Value(), first.Content().Value());
    }
  }
}

// Whether a line after the window's first begins a block within its first limit bytes: a
// bracket after a line feed and any CR bytes.
bool BlockStartWithin(std::string_view window, std::size_t limit) {
  for (std::size_t i = 1; i < std::min(limit, window.size()); ++i) {
    if (window[i] != '[') continue;
    std::size_t start = i;
    while (start > 0 && window[start - 1] == '\r') --start;
    if (start > 0 && window[start - 1] == '\n') return true;
  }
  return false;
}

// With a window limit set before every window, whatever it is, the windows still hold the
// lines of the whole text and start at blocks; after the first (which must hold three lines),
// a window is longer than the limit only where no block begins within it.
TEST_P(SourceStreamTest, AWindowLimitEndsWindowsAtABlockWithinIt) {
  const std::string& text = GetParam().text;
  fs.files[kPath] = text;
  const std::vector<std::string> expected = LinesOf(text);
  for (std::size_t limit = 1; limit <= text.size() + 1; ++limit) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    SourceStream stream;
    ASSERT_TRUE(stream.OpenFile(fs, kPath));
    stream.SetWindowLimit(limit);
    ASSERT_EQ(stream.Start(text.size() + 2), ReadStatus::Ok);
    std::string read;
    bool first = true;
    do {
      const std::string_view window = stream.Bytes();
      if (!first) {
        EXPECT_TRUE(window.size() <= limit || !BlockStartWithin(window, limit))
            << "window of " << window.size() << " bytes at " << stream.BytesBefore();
      }
      read += window;
      first = false;
      stream.SetWindowLimit(limit);
    } while (stream.Next());
    EXPECT_FALSE(stream.Failed());
    EXPECT_EQ(read, text.substr(0, read.size()));
    EXPECT_EQ(LinesOf(read), expected);
    EXPECT_EQ(stream.LinesSoFar(), expected.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, SourceStreamTest, ::testing::ValuesIn(StreamCases()),
                         [](const ::testing::TestParamInfo<StreamCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(SourceStream, ReportsOpenReadAndCloseFailures) {
  MemoryFileSystem fs;
  fs.files[kPath] = "[NCAD404]\r\nX=1\r\nY=2\r\n[NCAD404]\r\nX=3\r\nY=4\r\n";
  SourceStream stream;
  EXPECT_EQ(stream.Open(fs, "/in/fehlt.fmc", 8), ReadStatus::OpenFailed);

  // The read fails after half of the bytes: the window holds what was read before.
  fs.faults.fail_read = true;
  ASSERT_EQ(stream.Open(fs, kPath, 4), ReadStatus::ReadFailed);
  EXPECT_TRUE(stream.Failed());
  EXPECT_EQ(stream.LastLine(), "Y=2");
  fs.faults.fail_read = false;

  fs.faults.fail_close_read = true;
  ASSERT_EQ(stream.Open(fs, kPath, 4), ReadStatus::Ok);
  while (stream.Next()) {
  }
  EXPECT_FALSE(stream.Failed());
  EXPECT_NE(stream.Close(), 0);
}

// A text that changed after the first read: the second read by the first read's windows ends
// where the text ends, and the hash tells a shorter text apart; it reads no byte past the last
// window of a longer one (whose size the file's stamp tells apart).
TEST(SourceStream, ASecondReadOfAChangedTextReadsNoMoreThanTheWindows) {
  MemoryFileSystem fs;
  const std::string text = "[NCAD404]\r\nX=1\r\nY=2\r\n[NCAD404]\r\nX=3\r\nY=4\r\n";
  fs.files[kPath] = text;
  SourceStream first;
  ASSERT_EQ(first.Open(fs, kPath, 16), ReadStatus::Ok);
  std::vector<std::uint64_t> ends;
  do {
    ends.push_back(first.BytesBefore() + first.Bytes().size());
  } while (first.Next());
  ASSERT_GE(ends.size(), 2u);

  for (const std::string& changed : {text.substr(0, text.size() - 3), text + "[CAD]\r\n"}) {
    SCOPED_TRACE(changed.size());
    fs.files[kPath] = changed;
    SourceStream second;
    ASSERT_EQ(second.Open(fs, kPath, 16, &ends), ReadStatus::Ok);
    std::uint64_t read = second.Bytes().size();
    while (second.Next()) read += second.Bytes().size();
    EXPECT_FALSE(second.Failed());
    EXPECT_EQ(read, std::min<std::uint64_t>(changed.size(), text.size()));
    EXPECT_EQ(second.Content().Length(), read);
    EXPECT_EQ(second.Content().Value() == first.Content().Value(), changed.size() > text.size());
  }
}

TEST(SourceStream, TheHashOfTheContentDoesNotDependOnThePieces) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i * 7 % 26);
  ContentHash at_once;
  at_once.Add(text.data(), text.size());
  for (std::size_t piece : {1u, 3u, 7u, 8u, 9u, 31u, 32u, 33u, 100u}) {
    ContentHash in_pieces;
    for (std::size_t at = 0; at < text.size(); at += piece) {
      in_pieces.Add(text.data() + at, std::min(piece, text.size() - at));
    }
    EXPECT_EQ(in_pieces.Value(), at_once.Value()) << piece;
    EXPECT_EQ(in_pieces.Length(), text.size());
  }
  // Any changed byte, and a missing last byte, give another value.
  for (std::size_t at : {0u, 5u, 150u, 299u}) {
    std::string changed = text;
    changed[at] ^= 1;
    ContentHash other;
    other.Add(changed.data(), changed.size());
    EXPECT_NE(other.Value(), at_once.Value()) << at;
  }
  ContentHash shorter;
  shorter.Add(text.data(), text.size() - 1);
  EXPECT_NE(shorter.Value(), at_once.Value());
  // An empty piece, even from room never allocated (an empty chunk's), adds nothing.
  ContentHash with_empty;
  with_empty.Add(text.data(), 5);
  with_empty.Add(nullptr, 0);
  with_empty.Add(text.data() + 5, text.size() - 5);
  with_empty.Add(nullptr, 0);
  EXPECT_EQ(with_empty.Value(), at_once.Value());
}

}  // namespace
}  // namespace korvane
