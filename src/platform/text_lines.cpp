#include "text_lines.h"

#include <cstring>

namespace korvane {

void TextLines::push_back(std::string_view line) {
  extents_.push_back({buffer_.size(), line.size()});
  buffer_.append(line);
}

void TextLines::AssignFileContent(std::string content) {
  clear();
  buffer_ = std::move(content);
  if (const void* eof = std::memchr(buffer_.data(), 0x1A, buffer_.size())) {
    buffer_.resize(static_cast<const char*>(eof) - buffer_.data());
  }
  // Carriage returns are not part of any line: squeeze them out in place.
  char* data = buffer_.data();
  std::size_t size = buffer_.size();
  if (char* cr = static_cast<char*>(std::memchr(data, '\r', size))) {
    char* out = cr;
    for (const char* in = cr; in != data + size; ++in) {
      if (*in != '\r') *out++ = *in;
    }
    size = out - data;
    buffer_.resize(size);
    data = buffer_.data();
  }
  std::size_t start = 0;
  while (start < size) {
    const void* lf = std::memchr(data + start, '\n', size - start);
    std::size_t end = lf ? static_cast<const char*>(lf) - data : size;
    extents_.push_back({start, end - start});
    start = end + 1;
  }
}

std::vector<std::string> TextLines::ToStrings() const {
  std::vector<std::string> result;
  result.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) result.emplace_back((*this)[i]);
  return result;
}

}  // namespace korvane
