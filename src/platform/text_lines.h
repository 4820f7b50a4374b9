#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "huge_pages.h"

namespace korvane {

// A whole file's bytes in a plain array: unlike a string, its room is not zeroed before a read
// fills it, which for a large source costs as much as the read itself.
struct RawContent {
  HugePageBuffer bytes;
  std::size_t size = 0;
};

// An ordered list of text lines held once: one byte buffer with the lines back to back, each
// followed by its line end, and the start of each line in a compact index. A whole source file
// is read into one of these; a view of a line stays valid until the list changes.
//
// FMC lines are short (about 12 bytes), so the index matters for memory: lines are grouped by
// 64, each group has a 64-bit base and each line a 16-bit offset from it (about 2.1 bytes per
// line). A group whose lines span more than 64 KiB keeps full 64-bit starts instead.
class TextLines {
 public:
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::string_view operator[](std::size_t index) const {
    const std::size_t begin = LineStart(index);
    const std::size_t end = index + 1 < count_ ? LineStart(index + 1) - line_end_width_ : last_end_;
    return std::string_view(Data() + begin, end - begin);
  }

  // Line index, given the line before it as operator[] gave it: lines lie back to back, so only
  // the line's end is looked up. For walks through the lines in order.
  std::string_view LineAfter(std::string_view previous, std::size_t index) const {
    const char* const begin = previous.data() + previous.size() + line_end_width_;
    const std::size_t end = index + 1 < count_ ? LineStart(index + 1) - line_end_width_ : last_end_;
    return std::string_view(begin, static_cast<std::size_t>(Data() + end - begin));
  }

  void clear();
  void push_back(std::string_view line);

  // Takes over a buffer of file content: drops every CR byte, ends the text at the first Ctrl+Z
  // (0x1A) and splits it into lines at LF. A final LF starts no further line.
  void AssignFileContent(std::string content);
  void AssignFileContent(RawContent content);

  // Splits bytes that stay the caller's, in place, as AssignFileContent does. The lines view
  // them: the caller keeps the bytes unchanged until the list changes, and copies of the list
  // view the same bytes.
  void AssignBorrowedContent(char* data, std::size_t size);

  std::vector<std::string> ToStrings() const;

 private:
  static constexpr unsigned kGroupShift = 6;
  static constexpr std::size_t kGroupMask = (std::size_t{1} << kGroupShift) - 1;
  // Marks a group whose base is an index into wide_starts_.
  static constexpr std::uint64_t kWideGroup = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kMaxNarrowOffset = 0xFFFF;

  std::size_t LineStart(std::size_t index) const {
    const std::uint64_t base = group_bases_[index >> kGroupShift];
    if (base & kWideGroup) return wide_starts_[(base & ~kWideGroup) + (index & kGroupMask)];
    return base + offsets_[index];
  }
  // The common case inline: a line close enough to its group's base.
  void AddLineStart(std::size_t start) {
    if ((count_ & kGroupMask) != 0) {
      const std::uint64_t base = group_bases_.back();
      if (!(base & kWideGroup) && start - base <= kMaxNarrowOffset) {
        offsets_.push_back(static_cast<std::uint16_t>(start - base));
        ++count_;
        return;
      }
    }
    AddLineStartSlowly(start);
  }
  void AddLineStartSlowly(std::size_t start);
  // Splits content in place; returns its size after the Ctrl+Z cut and the CR squeeze.
  std::size_t Split(char* data, std::size_t size);
  const char* Data() const { return raw_ ? raw_.get() : buffer_.data(); }

  // The lines live in buffer_, or in raw_ when a file's content was taken over that way.
  // Copies of the list share raw_, which never changes once split.
  std::string buffer_;
  std::shared_ptr<const char[]> raw_;
  std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>> group_bases_;
  // One per line; unused in wide groups.
  std::vector<std::uint16_t, HugePageAllocator<std::uint16_t>> offsets_;
  std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>> wide_starts_;
  std::size_t count_ = 0;
  // Where the last line ends (it may have no line end after it).
  std::size_t last_end_ = 0;
  // Bytes between one line and the next: 1 (LF), or 2 when every line end is a CR LF pair and
  // no other CR occurs, so the text needs no squeezing.
  std::size_t line_end_width_ = 1;
};

// The LF bytes in text: the line ends TextLines would find there.
std::size_t CountLineFeeds(std::string_view text);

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
