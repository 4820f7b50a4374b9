#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "number_buffer.h"
#include "platform/file_system.h"

namespace korvane {

// Copies text and the DXF line end to out, which has room for both; returns the end of the
// copy. Defined below the writer, whose line end it copies.
inline char* CopyDxfLine(char* out, std::string_view text);

// The one place that knows how a DXF line looks: group-code spellings, value texts and line
// ends. Entity writers say what to write; this says how. Every line is one write of the
// underlying TextWriter, so a failing write can be pinned to a line.
class DxfLineWriter {
 public:
  // Every line of a DXF file ends so.
  static constexpr std::string_view kLineEnd = "\r\n";

  explicit DxfLineWriter(TextWriter& out) : out_(out) {}

  // The bytes that lines take in the file, line ends included: a line of text_size bytes, a
  // bare group code (non-negative), and a bare pair.
  static constexpr std::size_t LineSize(std::size_t text_size) {
    return text_size + kLineEnd.size();
  }
  static constexpr std::size_t BareCodeSize(int group) {
    std::size_t digits = 1;
    for (; group >= 10; group /= 10) ++digits;
    return LineSize(digits);
  }
  static constexpr std::size_t BarePairSize(int group, std::size_t value_size) {
    return BareCodeSize(group) + LineSize(value_size);
  }

  // A value line as it is, or a fixed text such as "SECTION". A line that fits the room the
  // writer lends, the common case by far, is copied there without a call.
  void Text(std::string_view text) {
    if (text.size() + kLineEnd.size() <= out_.FreeRoom()) {
      out_.CommitRoom(CopyDxfLine(out_.Room(), text));
      return;
    }
    TextBeyondRoom(text);
  }
  // Group code right-aligned in three characters ("  0", " 10"): tables and entities.
  void Code(int group);
  // Group code digits without blanks ("0", "10"): section openings and HEADER variables.
  void BareCode(int group);

  void Pair(int group, std::string_view value) {
    Code(group);
    Text(value);
  }
  void BarePair(int group, std::string_view value) {
    BareCode(group);
    Text(value);
  }
  // Coordinates, radii and bulges; the same text for a double as for its long double.
  void NumberPair(int group, long double value) {
    Code(group);
    Text(numbers_.Format(value));
  }
  void NumberPair(int group, double value) {
    Code(group);
    Text(numbers_.Format(value));
  }
  // Fixed integer values of groups 66 and 70, right-aligned in six characters.
  void FlagPair(int group, std::int32_t value);
  // Colour numbers: plain decimal.
  void IntegerPair(int group, std::int32_t value);

  IoResult TakeIoResult(bool flush = false) { return out_.TakeIoResult(flush); }

 private:
  // A line that does not fit the lent room: text and line end as one write. Kept out of line,
  // so that the lines that fit stay a short inline copy.
  [[gnu::noinline]] void TextBeyondRoom(std::string_view text);

  TextWriter& out_;
  NumberBuffer numbers_;
};

// CopyDxfLine for any length; kept out of line, as long lines are rare.
[[gnu::noinline]] char* CopyLongDxfLine(char* out, std::string_view text);

// DXF lines are short: numbers run to 19 bytes, codes and names mostly below 8, so two
// overlapping fixed-size copies serve nearly every line and cost less than the general copy.
inline char* CopyDxfLine(char* out, std::string_view text) {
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
    return CopyLongDxfLine(out, text);
  }
  std::memcpy(out + size, DxfLineWriter::kLineEnd.data(), DxfLineWriter::kLineEnd.size());
  return out + size + DxfLineWriter::kLineEnd.size();
}

// Group codes of the entity and table records.
namespace dxf_group {
inline constexpr int kEntityType = 0;
inline constexpr int kName = 2;
inline constexpr int kLineType = 6;
inline constexpr int kLayer = 8;
inline constexpr int kHeaderVariable = 9;
inline constexpr int kX = 10;
inline constexpr int kX2 = 11;
inline constexpr int kY = 20;
inline constexpr int kY2 = 21;
inline constexpr int kZ = 30;
inline constexpr int kRadius = 40;
inline constexpr int kBulge = 42;
inline constexpr int kColour = 62;
inline constexpr int kEntitiesFollow = 66;
inline constexpr int kFlags = 70;
inline constexpr int kComment = 999;
}  // namespace dxf_group

}  // namespace korvane
