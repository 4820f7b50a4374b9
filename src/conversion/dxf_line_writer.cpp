#include "dxf_line_writer.h"

#include <array>
#include <charconv>
#include <cstring>

namespace korvane {
namespace {

// Room for an integer's text, 11 bytes at most. It has 32 because the line writer's inline copy
// has a path for lines of 17 to 32 bytes, and g++ warns of reading past a smaller buffer
// wherever it cannot rule that path out.
using IntegerText = char[32];

// Writes value right-aligned in width characters; returns the text, which is longer than
// width only when the digits need more room.
std::string_view RightAligned(IntegerText& buffer, std::int32_t value, std::size_t width) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const std::size_t length = static_cast<std::size_t>(end - digits);
  const std::size_t padding = length < width ? width - length : 0;
  std::memset(buffer, ' ', padding);
  std::memcpy(buffer + padding, digits, length);
  return std::string_view(buffer, padding + length);
}

// "  0" to " 99", three characters each: every entity line pair starts with one of these.
constexpr std::array<char, 300> kRightAlignedCodes = [] {
  std::array<char, 300> codes{};
  for (int group = 0; group < 100; ++group) {
    codes[3 * group] = ' ';
    codes[3 * group + 1] = group < 10 ? ' ' : static_cast<char>('0' + group / 10);
    codes[3 * group + 2] = static_cast<char>('0' + group % 10);
  }
  return codes;
}();

// Most lines that reach a writer lending no room are short enough to be put together here, so
// that the writer copies one text instead of two.
constexpr std::size_t kComposedLineRoom = 64;

}  // namespace

char* CopyLongDxfLine(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  std::memcpy(out + text.size(), DxfLineWriter::kLineEnd.data(), DxfLineWriter::kLineEnd.size());
  return out + text.size() + DxfLineWriter::kLineEnd.size();
}

void DxfLineWriter::TextBeyondRoom(std::string_view text) {
  if (text.size() + kLineEnd.size() > kComposedLineRoom) {
    out_.WriteJoined(text, kLineEnd);
    return;
  }
  char line[kComposedLineRoom];
  const char* const end = CopyDxfLine(line, text);
  out_.Write(std::string_view(line, static_cast<std::size_t>(end - line)));
}

void DxfLineWriter::Code(int group) {
  if (group >= 0 && group < 100) {
    Text(std::string_view(kRightAlignedCodes.data() + 3 * group, 3));
    return;
  }
  IntegerText buffer;
  Text(RightAligned(buffer, group, 3));
}

void DxfLineWriter::BareCode(int group) {
  IntegerText buffer;
  Text(RightAligned(buffer, group, 0));
}

void DxfLineWriter::FlagPair(int group, std::int32_t value) {
  Code(group);
  IntegerText buffer;
  Text(RightAligned(buffer, value, 6));
}

void DxfLineWriter::IntegerPair(int group, std::int32_t value) {
  Code(group);
  IntegerText buffer;
  Text(RightAligned(buffer, value, 0));
}

}  // namespace korvane
