#include "dxf_lines.h"

#include <charconv>
#include <cstring>

namespace korvane {
namespace {

// Writes value right-aligned in width characters; returns the text, which is longer than
// width only when the digits need more room.
std::string_view RightAligned(char (&buffer)[16], std::int32_t value, std::size_t width) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const std::size_t length = static_cast<std::size_t>(end - digits);
  const std::size_t padding = length < width ? width - length : 0;
  std::memset(buffer, ' ', padding);
  std::memcpy(buffer + padding, digits, length);
  return std::string_view(buffer, padding + length);
}

}  // namespace

void DxfLines::Code(int group) {
  char buffer[16];
  Text(RightAligned(buffer, group, 3));
}

void DxfLines::BareCode(int group) {
  char buffer[16];
  Text(RightAligned(buffer, group, 0));
}

void DxfLines::FlagPair(int group, std::int32_t value) {
  Code(group);
  char buffer[16];
  Text(RightAligned(buffer, value, 6));
}

void DxfLines::IntegerPair(int group, std::int32_t value) {
  Code(group);
  char buffer[16];
  Text(RightAligned(buffer, value, 0));
}

}  // namespace korvane
