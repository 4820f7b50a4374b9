#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// An ordered list of text lines held once: one byte buffer and the extent of each line in it.
// A whole source file is read into one of these; a view of a line stays valid until the list
// changes.
class TextLines {
 public:
  std::size_t size() const { return extents_.size(); }
  bool empty() const { return extents_.empty(); }
  std::string_view operator[](std::size_t index) const {
    const Extent& e = extents_[index];
    return std::string_view(buffer_.data() + e.offset, e.length);
  }

  void clear() {
    buffer_.clear();
    extents_.clear();
  }
  void push_back(std::string_view line);

  // Takes over a buffer of file content: drops every CR byte, ends the text at the first Ctrl+Z
  // (0x1A) and splits it into lines at LF. A final LF starts no further line.
  void AssignFileContent(std::string content);

  std::vector<std::string> ToStrings() const;

 private:
  struct Extent {
    std::size_t offset;
    std::size_t length;
  };
  std::string buffer_;
  std::vector<Extent> extents_;
};

// A contiguous run of lines of a TextLines list: the lines of one command block.
struct LineRange {
  const TextLines* lines = nullptr;
  std::size_t first = 0;
  std::size_t count = 0;

  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  std::string_view operator[](std::size_t index) const { return (*lines)[first + index]; }
};

}  // namespace korvane
