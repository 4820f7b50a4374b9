#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace korvane {

// CopyLine for any length; kept out of line, as long lines are rare.
char* CopyLongLine(char* out, std::string_view text);

// Copies text and a CR LF line end to out, which has room for both; returns the end of the
// copy. DXF lines are short: numbers run to 19 bytes, codes and names mostly below 8, so two
// overlapping fixed-size copies serve nearly every line and cost less than the general copy.
inline char* CopyLine(char* out, std::string_view text) {
  const char* const in = text.data();
  const std::size_t size = text.size();
  if (size > 16 && size <= 32) {
    std::memcpy(out, in, 16);
    std::memcpy(out + size - 16, in + size - 16, 16);
  } else if (size >= 8 && size <= 16) {
    std::memcpy(out, in, 8);
    std::memcpy(out + size - 8, in + size - 8, 8);
  } else if (size >= 4 && size < 8) {
    std::memcpy(out, in, 4);
    std::memcpy(out + size - 4, in + size - 4, 4);
  } else if (size > 0 && size < 4) {
    out[0] = in[0];
    out[size / 2] = in[size / 2];
    out[size - 1] = in[size - 1];
  } else if (size != 0) {
    return CopyLongLine(out, text);
  }
  std::memcpy(out + size, "\r\n", 2);
  return out + size + 2;
}

}  // namespace korvane
