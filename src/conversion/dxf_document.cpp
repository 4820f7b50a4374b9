#include "dxf_document.h"

#include <memory>
#include <string>

#include "dxf_header_slots.h"
#include "dxf_line_writer.h"
#include "number_format.h"
#include "platform/file_system.h"
#include "text_collector.h"

namespace korvane {
namespace {

namespace g = dxf_group;
namespace rc = result_code;

// Distance between the extents and the limits, in drawing units.
constexpr long double kLimitMargin = 10;

// Cut or padded to the fixed length, which keeps the header slots at their offsets.
std::string FixedLengthComment(std::string_view text) {
  std::string line(text.substr(0, dxf_head::kCommentLength));
  line.resize(dxf_head::kCommentLength, ' ');
  return line;
}

// The value that belongs into a header slot.
long double SlotValue(const dxf_head::HeaderSlot& slot, const Extents& extents) {
  const bool y = slot.group == g::kY;
  const long double corner =
      slot.variable.upper ? (y ? extents.MaxY : extents.MaxX) : (y ? extents.MinY : extents.MinX);
  if (!slot.variable.limits) return corner;
  return slot.variable.upper ? corner + kLimitMargin : corner - kLimitMargin;
}

ResultCode UnitResult(DxfLineWriter& lines, ResultCode code) {
  return lines.TakeIoResult() == 0 ? rc::kConverted : code;
}

// The document head as WriteDxfHead writes it; the comments' fixed length keeps every other
// byte at its offset whatever they say.
std::string HeadText() {
  TextCollector head;
  WriteDxfHead(head, "", "");
  return head.Text();
}

}  // namespace

ResultCode WriteDxfHead(TextWriter& out, std::string_view generator_comment,
                        std::string_view second_comment) {
  DxfLineWriter lines(out);
  lines.BarePair(g::kComment, FixedLengthComment(generator_comment));
  lines.BarePair(g::kComment, FixedLengthComment(second_comment));
  for (const dxf_head::FixedPair& pair : dxf_head::kHeaderOpening) {
    lines.BarePair(pair.group, pair.value);
  }
  for (const dxf_head::SlotVariable& variable : dxf_head::kSlotVariables) {
    lines.BarePair(g::kHeaderVariable, variable.name);
    lines.BarePair(g::kX, dxf_head::kSlotPlaceholder);
    lines.BarePair(g::kY, dxf_head::kSlotPlaceholder);
  }
  lines.BarePair(g::kEntityType, "ENDSEC");
  lines.BarePair(g::kEntityType, "SECTION");
  lines.BarePair(g::kName, "TABLES");
  lines.BarePair(g::kEntityType, "TABLE");
  lines.BarePair(g::kName, "LAYER");
  // The maximum entry count stays 3 whatever follows; readers take it as a hint only.
  lines.FlagPair(g::kFlags, 3);
  lines.Pair(g::kEntityType, "LAYER");
  lines.Pair(g::kName, "0");
  lines.FlagPair(g::kFlags, 0);
  lines.IntegerPair(g::kColour, 7);
  lines.Pair(g::kLineType, "CONTINUOUS");
  return UnitResult(lines, rc::kHeadWriteFailed);
}

ResultCode WriteLayerEntry(TextWriter& out, const LayerEntry& layer) {
  DxfLineWriter lines(out);
  lines.Pair(g::kEntityType, "LAYER");
  lines.Pair(g::kName, layer.Name);
  lines.FlagPair(g::kFlags, 0);
  lines.IntegerPair(g::kColour, layer.AciColour);
  lines.Pair(g::kLineType, "CONTINUOUS");
  return UnitResult(lines, rc::kLayerEntryWriteFailed);
}

ResultCode WriteEntitiesStart(TextWriter& out) {
  DxfLineWriter lines(out);
  lines.Pair(g::kEntityType, "ENDTAB");
  lines.Pair(g::kEntityType, "ENDSEC");
  lines.Pair(g::kEntityType, "SECTION");
  lines.BarePair(g::kName, "ENTITIES");
  lines.Code(g::kEntityType);
  return UnitResult(lines, rc::kEntitiesStartWriteFailed);
}

ResultCode WriteDxfEnd(TextWriter& out) {
  // The closing lines go out as one write: a document that ends has all of them or none.
  TextCollector end;
  DxfLineWriter end_lines(end);
  end_lines.Text("ENDSEC");
  end_lines.Pair(g::kEntityType, "EOF");
  out.Write(end.Text());
  // Flushed here so that a failure of the file's last bytes is this unit's failure.
  return out.TakeIoResult(/*flush=*/true) == 0 ? rc::kConverted : rc::kEndWriteFailed;
}

ResultCode PatchExtents(FileSystem& fs, const std::string& path, const Extents& extents) {
  IoResult result = 0;
  std::unique_ptr<ByteFile> file = fs.OpenBytesForUpdate(path, result);
  if (result != 0 || !file) return rc::kExtentsPatchFailed;
  return PatchExtents(*file, extents);
}

ResultCode PatchExtents(ByteFile& file, const Extents& extents) {
  using dxf_head::kSlotSpanBegin;
  // The slots go to the file in one write, together with the head's own bytes between them:
  // eight small writes were a noticeable part of a batch of small parts.
  std::string span = HeadText().substr(kSlotSpanBegin, dxf_head::kSlotSpanEnd - kSlotSpanBegin);
  for (const dxf_head::HeaderSlot& slot : dxf_head::kHeaderSlots) {
    span.replace(slot.offset - kSlotSpanBegin, dxf_head::kSlotWidth,
                 FormatHeaderValue(SlotValue(slot, extents)));
  }
  const IoResult result = file.WriteAt(kSlotSpanBegin, span);
  const IoResult close_result = file.Close();
  return (result != 0 || close_result != 0) ? rc::kExtentsPatchFailed : rc::kConverted;
}

}  // namespace korvane
