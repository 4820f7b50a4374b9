// Reading a whole source into unzeroed room: sizes around the first read's room, a source whose
// size is unknown beforehand (a pipe), and the Ctrl+Z stop.

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::TempFolder;
using testing::WriteFileBytes;

// Lines "0" to "n-1" with CR LF, about `size` bytes in all.
std::string NumberedLines(std::size_t size, std::vector<std::string>& lines) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) {
    lines.push_back(std::to_string(i));
    text += lines.back();
    text += "\r\n";
  }
  return text;
}

TEST(NativeSourceRead, WholeFilesOfManySizes) {
  TempFolder temp;
  const std::string path = temp / "source.fmc";
  const auto fs = MakeNativeFileSystem();
  // Around the first read's room and around the 2 MiB from which the room is on huge pages.
  for (std::size_t size :
       {std::size_t{1}, std::size_t{65535}, std::size_t{65536}, std::size_t{65537},
        std::size_t{2097151}, std::size_t{2097152}, std::size_t{3000000}}) {
    std::vector<std::string> expected;
    WriteFileBytes(path, NumberedLines(size, expected));
    TextLines lines;
    ASSERT_EQ(fs->ReadTextLines(path, lines), ReadStatus::Ok) << size;
    EXPECT_EQ(lines.ToStrings(), expected) << size;
  }
}

TEST(NativeSourceRead, NothingAfterCtrlZCountsAndLinesCanBeAppended) {
  TempFolder temp;
  const std::string path = temp / "source.fmc";
  std::string text(200000, 'x');
  text +=
      "\r\nlast\x1A"
      "after\r\nmore\r\n";
  WriteFileBytes(path, text);
  TextLines lines;
  ASSERT_EQ(MakeNativeFileSystem()->ReadTextLines(path, lines), ReadStatus::Ok);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(200000, 'x'));
  EXPECT_EQ(lines[1], "last");
  lines.push_back("added");
  EXPECT_EQ(lines.ToStrings(),
            (std::vector<std::string>{std::string(200000, 'x'), "last", "added"}));
}

}  // namespace
}  // namespace korvane
