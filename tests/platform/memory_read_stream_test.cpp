#include "platform/memory_read_stream.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace korvane {
namespace {

// Bytes that a text-mode stream would change or stop at: CR LF, NUL and Ctrl-Z among them.
std::string Pattern(std::size_t size) {
  const std::string cycle("0\r\nLINE\n\x1a\0\xff", 11);
  std::string bytes;
  bytes.reserve(size);
  while (bytes.size() < size) bytes += cycle[bytes.size() % cycle.size()];
  return bytes;
}

std::string ReadAll(std::FILE* stream) {
  std::string read;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) read.append(buffer, got);
  return read;
}

// Sizes around the pipe's buffer and write chunks that carry the bytes on Windows.
class MemoryReadStreamSizes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(MemoryReadStreamSizes, GivesEveryByteAsItIsThenTheEnd) {
  const std::string bytes = Pattern(GetParam());
  const MemoryReadStream memory(bytes);
  ASSERT_NE(memory.Stream(), nullptr);
  EXPECT_EQ(ReadAll(memory.Stream()), bytes);
  EXPECT_NE(std::feof(memory.Stream()), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MemoryReadStreamSizes,
                         ::testing::Values(1, 11, 65535, 65536, 65537, (3 << 20) + 7));

TEST(MemoryReadStream, LineReadsSeeTheLinesAndTheEnd) {
  const std::string bytes = "0\r\nSECTION\r\n0\r\nEOF";
  const MemoryReadStream memory(bytes);
  char line[64];
  std::string lines;
  while (std::fgets(line, sizeof line, memory.Stream()) != nullptr)
    lines += std::string(line) + "|";
  EXPECT_EQ(lines, "0\r\n|SECTION\r\n|0\r\n|EOF|");
  EXPECT_NE(std::feof(memory.Stream()), 0);
}

TEST(MemoryReadStream, NoBytesGiveNoStream) {
  const MemoryReadStream memory("");
  EXPECT_EQ(memory.Stream(), nullptr);
}

// A reader that stops early (a drawing over its limits) must not leave the stream waiting to
// give the rest.
TEST(MemoryReadStream, ClosesAfterAPartialRead) {
  const std::string bytes = Pattern(8 << 20);
  for (int round = 0; round < 4; ++round) {
    const MemoryReadStream memory(bytes);
    char head[16];
    ASSERT_EQ(std::fread(head, 1, sizeof head, memory.Stream()), sizeof head);
    EXPECT_EQ(std::string(head, sizeof head), bytes.substr(0, sizeof head));
  }
}

}  // namespace
}  // namespace korvane
