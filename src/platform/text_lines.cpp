#include "text_lines.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvane {
namespace {

struct LineEndCounts {
  std::size_t lf = 0;
  std::size_t cr = 0;
  std::size_t cr_lf = 0;  // LFs right after a CR
  bool ctrl_z = false;    // whether a Ctrl+Z (0x1A) occurs
};

#if defined(__SSE2__)
// Adds up the 16 byte counters of a vector.
std::size_t SumBytes(__m128i counters) {
  const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}
#endif

// One pass over the text, 16 bytes at a time where the machine allows it.
LineEndCounts CountLineEnds(const char* data, std::size_t size) {
  LineEndCounts counts;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i ctrl_z = _mm_set1_epi8(0x1A);
  __m128i previous_cr = _mm_setzero_si128();
  __m128i ctrl_z_seen = _mm_setzero_si128();
  while (i + 16 <= size) {
    // Byte counters (a match is -1, so subtracting counts up) are emptied before they overflow.
    __m128i lf_counters = _mm_setzero_si128();
    __m128i cr_counters = _mm_setzero_si128();
    __m128i cr_lf_counters = _mm_setzero_si128();
    for (int round = 0; round < 255 && i + 16 <= size; ++round, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      const __m128i is_lf = _mm_cmpeq_epi8(bytes, lf);
      const __m128i is_cr = _mm_cmpeq_epi8(bytes, cr);
      // Whether the byte before each position is a CR, the first one from the last vector.
      const __m128i cr_before =
          _mm_or_si128(_mm_slli_si128(is_cr, 1), _mm_srli_si128(previous_cr, 15));
      lf_counters = _mm_sub_epi8(lf_counters, is_lf);
      cr_counters = _mm_sub_epi8(cr_counters, is_cr);
      cr_lf_counters = _mm_sub_epi8(cr_lf_counters, _mm_and_si128(is_lf, cr_before));
      previous_cr = is_cr;
      ctrl_z_seen = _mm_or_si128(ctrl_z_seen, _mm_cmpeq_epi8(bytes, ctrl_z));
    }
    counts.lf += SumBytes(lf_counters);
    counts.cr += SumBytes(cr_counters);
    counts.cr_lf += SumBytes(cr_lf_counters);
  }
  counts.ctrl_z = _mm_movemask_epi8(ctrl_z_seen) != 0;
#endif
  bool previous_was_cr = i > 0 && data[i - 1] == '\r';
  for (; i < size; ++i) {
    if (data[i] == 0x1A) counts.ctrl_z = true;
    if (data[i] == '\n') {
      ++counts.lf;
      if (previous_was_cr) ++counts.cr_lf;
    }
    previous_was_cr = data[i] == '\r';
    if (previous_was_cr) ++counts.cr;
  }
  return counts;
}

// Removes every CR in place; returns the new size.
std::size_t SqueezeOutCarriageReturns(char* data, std::size_t size) {
  char* out = static_cast<char*>(std::memchr(data, '\r', size));
  if (!out) return size;
  const char* in = out;
  const char* const end = data + size;
  while (in != end) {
    ++in;  // past a CR
    const char* next_cr = static_cast<const char*>(std::memchr(in, '\r', end - in));
    const char* stop = next_cr ? next_cr : end;
    std::memmove(out, in, stop - in);
    out += stop - in;
    in = stop;
  }
  return out - data;
}

}  // namespace

void TextLines::clear() {
  buffer_.clear();
  raw_.reset();
  group_bases_.clear();
  offsets_.clear();
  wide_starts_.clear();
  count_ = 0;
  last_end_ = 0;
  line_end_width_ = 1;
}

// A group's first line, or a line that does not fit a 16-bit offset.
void TextLines::AddLineStartSlowly(std::size_t start) {
  const std::size_t slot = count_ & kGroupMask;
  ++count_;
  offsets_.push_back(0);
  if (slot == 0) {
    group_bases_.push_back(start);
    return;
  }
  std::uint64_t& base = group_bases_.back();
  if (!(base & kWideGroup)) {
    if (start - base <= kMaxNarrowOffset) {
      offsets_.back() = static_cast<std::uint16_t>(start - base);
      return;
    }
    // The group outgrows 16-bit offsets: move its starts so far to the wide list.
    const std::size_t wide_index = wide_starts_.size();
    const std::size_t first = (count_ - 1) & ~kGroupMask;
    for (std::size_t i = first; i + 1 < count_; ++i) wide_starts_.push_back(base + offsets_[i]);
    base = wide_index | kWideGroup;
  }
  wide_starts_.push_back(start);
}

void TextLines::push_back(std::string_view line) {
  if (count_ == 0) {
    buffer_.clear();
  } else {
    // Lines taken over from a file move into the growing string first.
    if (raw_) {
      buffer_.assign(raw_.get(), last_end_);
      raw_.reset();
    }
    buffer_.resize(last_end_);
    buffer_.append(line_end_width_ == 2 ? "\r\n" : "\n");
  }
  AddLineStart(buffer_.size());
  buffer_.append(line);
  raw_.reset();
  last_end_ = buffer_.size();
}

void TextLines::AssignFileContent(std::string content) {
  clear();
  buffer_ = std::move(content);
  buffer_.resize(Split(buffer_.data(), buffer_.size()));
}

void TextLines::AssignFileContent(RawContent content) {
  clear();
  Split(content.bytes.get(), content.size);
  raw_ = std::move(content.bytes);
}

void TextLines::AssignBorrowedContent(char* data, std::size_t size) {
  clear();
  Split(data, size);
  // Shared with no owner: nothing frees the bytes.
  raw_ = std::shared_ptr<const char[]>(std::shared_ptr<const char[]>(), data);
}

// As CountLineEnds, for LFs alone: a stream counts the lines of every window it reads.
std::size_t CountLineFeeds(std::string_view text) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t count = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  while (i + 16 <= size) {
    __m128i counters = _mm_setzero_si128();
    for (int round = 0; round < 255 && i + 16 <= size; ++round, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, lf));
    }
    count += SumBytes(counters);
  }
#endif
  for (; i < size; ++i) count += data[i] == '\n' ? 1 : 0;
  return count;
}

std::size_t TextLines::Split(char* data, std::size_t size) {
  if (size == 0) return 0;
  // One pass counts the line ends and notices a Ctrl+Z; the rare text that holds one is cut
  // there and counted again.
  LineEndCounts counts = CountLineEnds(data, size);
  if (counts.ctrl_z) {
    size = static_cast<std::size_t>(static_cast<const char*>(std::memchr(data, 0x1A, size)) - data);
    counts = CountLineEnds(data, size);
  }
  if (counts.cr == 0) {
    line_end_width_ = 1;
  } else if (counts.cr == counts.cr_lf && counts.cr_lf == counts.lf) {
    // Every line ends in CR LF and no other CR occurs: the lines can stay where they are.
    line_end_width_ = 2;
  } else {
    // Carriage returns are not part of any line: squeeze them out in place.
    size = SqueezeOutCarriageReturns(data, size);
    line_end_width_ = 1;
  }
  if (size == 0) return 0;

  // Reserve exactly, so that the index of a large file never holds a growth reserve.
  const std::size_t lines = counts.lf + 1;
  offsets_.reserve(lines);
  group_bases_.reserve((lines >> kGroupShift) + 1);

  AddLineStart(0);
  // A line starts after every LF but a final one.
  std::size_t i = 0;
#if defined(__SSE2__)
  // 64 bytes at a time: several lines per round, so that the loop over a round's LFs ends in a
  // hard-to-predict branch once per five lines or so rather than once per line.
  const __m128i lf = _mm_set1_epi8('\n');
  const auto lf_bits = [&](std::size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    return static_cast<std::uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf))));
  };
  for (; i + 64 <= size; i += 64) {
    std::uint64_t mask =
        lf_bits(i) | lf_bits(i + 16) << 16 | lf_bits(i + 32) << 32 | lf_bits(i + 48) << 48;
    while (mask != 0) {
      const std::size_t next = i + static_cast<std::size_t>(std::countr_zero(mask)) + 1;
      if (next < size) AddLineStart(next);
      mask &= mask - 1;
    }
  }
  for (; i + 16 <= size; i += 16) {
    unsigned mask = static_cast<unsigned>(lf_bits(i));
    while (mask != 0) {
      const std::size_t next = i + static_cast<std::size_t>(__builtin_ctz(mask)) + 1;
      if (next < size) AddLineStart(next);
      mask &= mask - 1;
    }
  }
#endif
  for (; i < size; ++i) {
    if (data[i] == '\n' && i + 1 < size) AddLineStart(i + 1);
  }
  last_end_ = data[size - 1] == '\n' ? size - line_end_width_ : size;
  return size;
}

std::vector<std::string> TextLines::ToStrings() const {
  std::vector<std::string> result;
  result.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) result.emplace_back((*this)[i]);
  return result;
}

}  // namespace korvane
