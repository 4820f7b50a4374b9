#pragma once

#include <cstdint>
#include <string_view>

#include "number_buffer.h"
#include "fmc_command.h"
#include "platform/file_system.h"

namespace korvane {

// The one place that knows how a DXF line looks: group-code spellings, value texts and line
// ends. Entity writers say what to write; this says how. Every line is one write of the
// underlying TextWriter, so a failing write can be pinned to a line.
class DxfLineWriter {
 public:
  explicit DxfLineWriter(TextWriter& out) : out_(out) {}

  // A value line as it is, or a fixed text such as "SECTION".
  void Text(std::string_view text) { out_.WriteLine(text); }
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
  TextWriter& out_;
  NumberBuffer numbers_;
};

// The colour pair of an element (see WriteEntityColour), into a line writer already in use.
void WriteEntityColour(DxfLineWriter& lines, const FmcCommand& command);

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
