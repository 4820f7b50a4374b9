/*
 * Copies a line of any length and appends CR LF.
 */
#include "line_copy.h"

namespace korvane {

char* CopyLongLine(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  std::memcpy(out + text.size(), "\r\n", 2);
  return out + text.size() + 2;
}

}  // namespace korvane
