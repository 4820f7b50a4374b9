#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dxf_line_writer.h"

// Where the header values of the drawing's extents lie in a DXF file. The head writer writes
// each as a placeholder, and the extents patch overwrites it in place once the drawing is
// written. That works because every byte of the head before the last slot has a fixed place:
// the head writer writes, in this order, two comment lines of fixed length, the pairs of the
// HEADER section's opening, then for each slot variable its name and its X and Y slot. The
// offsets below follow from that layout and the line writer's spelling.
namespace korvane::dxf_head {

// Both comment lines have this length, whatever they say.
inline constexpr std::size_t kCommentLength = 80;

// A fixed pair of the head, written with a bare group code.
struct FixedPair {
  int group;
  std::string_view value;
};
inline constexpr std::array<FixedPair, 2> kHeaderOpening = {{
    {dxf_group::kEntityType, "SECTION"},
    {dxf_group::kName, "HEADER"},
}};

// Every slot is exactly this wide.
inline constexpr std::size_t kSlotWidth = 10;
inline constexpr std::string_view kSlotPlaceholder = "0000000000";
static_assert(kSlotPlaceholder.size() == kSlotWidth);

// A header variable with an X and a Y slot: a corner of the extents, or of the limits, which
// are the extents widened on every side.
struct SlotVariable {
  std::string_view name;
  bool upper;   // the upper right corner, else the lower left one
  bool limits;  // the limits, else the extents
};
inline constexpr std::array<SlotVariable, 4> kSlotVariables = {{
    {"$EXTMIN", false, false},
    {"$EXTMAX", true, false},
    {"$LIMMIN", false, true},
    {"$LIMMAX", true, true},
}};

struct HeaderSlot {
  SlotVariable variable;
  int group;             // dxf_group::kX or dxf_group::kY
  std::uint64_t offset;  // of the slot's first byte in the file
};

constexpr std::array<HeaderSlot, 2 * kSlotVariables.size()> ComputeHeaderSlots() {
  using Lines = DxfLineWriter;
  std::array<HeaderSlot, 2 * kSlotVariables.size()> slots{};
  std::uint64_t at = 2 * Lines::BarePairSize(dxf_group::kComment, kCommentLength);
  for (const FixedPair& pair : kHeaderOpening) {
    at += Lines::BarePairSize(pair.group, pair.value.size());
  }
  std::size_t index = 0;
  for (const SlotVariable& variable : kSlotVariables) {
    at += Lines::BarePairSize(dxf_group::kHeaderVariable, variable.name.size());
    for (const int group : {dxf_group::kX, dxf_group::kY}) {
      at += Lines::BareCodeSize(group);
      slots[index++] = {variable, group, at};
      at += Lines::LineSize(kSlotWidth);
    }
  }
  return slots;
}

// The slots in the order of the file: $EXTMIN X and Y, $EXTMAX X and Y, $LIMMIN, $LIMMAX.
inline constexpr std::array<HeaderSlot, 2 * kSlotVariables.size()> kHeaderSlots =
    ComputeHeaderSlots();

// From the first byte of the first slot to the last byte of the last: the patch writes this
// span of the head in one piece.
inline constexpr std::uint64_t kSlotSpanBegin = kHeaderSlots.front().offset;
inline constexpr std::uint64_t kSlotSpanEnd = kHeaderSlots.back().offset + kSlotWidth;

}  // namespace korvane::dxf_head
