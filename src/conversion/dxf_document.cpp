#include "dxf_document.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "dxf_line_writer.h"
#include "number_format.h"
#include "text_collector.h"
#include "platform/file_system.h"

namespace korvane {
namespace {

namespace g = dxf_group;
namespace rc = result_code;

// Both comment lines have this fixed length, which puts the header slots at fixed offsets.
constexpr std::size_t kCommentLength = 80;
constexpr std::string_view kPlaceholder = "0000000000";
// Distance between the extents and the limits, in drawing units.
constexpr long double kLimitMargin = 10;

std::string FixedLengthComment(std::string_view text) {
  std::string line(text.substr(0, kCommentLength));
  line.resize(kCommentLength, ' ');
  return line;
}

void WriteHeaderVariable(DxfLineWriter& lines, std::string_view name) {
  lines.BarePair(g::kHeaderVariable, name);
  lines.BarePair(g::kX, kPlaceholder);
  lines.BarePair(g::kY, kPlaceholder);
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
  lines.BarePair(g::kEntityType, "SECTION");
  lines.BarePair(g::kName, "HEADER");
  WriteHeaderVariable(lines, "$EXTMIN");
  WriteHeaderVariable(lines, "$EXTMAX");
  WriteHeaderVariable(lines, "$LIMMIN");
  WriteHeaderVariable(lines, "$LIMMAX");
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

ResultCode WriteLineEntity(TextWriter& out, const FmcCommand& command,
                             std::string_view layer_name, Extents& extents) {
  ExtendByPoint(extents, command.StartX, command.StartY);
  ExtendByPoint(extents, command.EndX, command.EndY);
  DxfLineWriter lines(out);
  lines.Text("LINE");
  lines.Pair(g::kLayer, layer_name);
  lines.NumberPair(g::kX, command.StartX);
  lines.NumberPair(g::kY, command.StartY);
  lines.NumberPair(g::kX2, command.EndX);
  lines.NumberPair(g::kY2, command.EndY);
  WriteEntityColour(lines, command);
  lines.Code(g::kEntityType);
  return UnitResult(lines, rc::kLineWriteFailed);
}

ResultCode WritePointEntity(TextWriter& out, const FmcCommand& command,
                              std::string_view layer_name, Extents& extents) {
  ExtendByPoint(extents, command.StartX, command.StartY);
  DxfLineWriter lines(out);
  lines.Text("POINT");
  lines.Pair(g::kLayer, layer_name);
  lines.NumberPair(g::kX, command.StartX);
  lines.NumberPair(g::kY, command.StartY);
  WriteEntityColour(lines, command);
  lines.Code(g::kEntityType);
  return UnitResult(lines, rc::kPointWriteFailed);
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
  struct Slot {
    std::uint64_t offset;
    long double value;
  };
  const std::array<Slot, 8> slots = {{
      {213, extents.MinX},
      {229, extents.MinY},
      {257, extents.MaxX},
      {273, extents.MaxY},
      {301, extents.MinX - kLimitMargin},
      {317, extents.MinY - kLimitMargin},
      {345, extents.MaxX + kLimitMargin},
      {361, extents.MaxY + kLimitMargin},
  }};
  // The eight slots go to the file in one write, together with the head's own bytes between
  // them: eight small writes were a noticeable part of a batch of small parts.
  constexpr std::uint64_t kFirst = 213;
  constexpr std::uint64_t kEnd = 361 + kPlaceholder.size();
  std::string span = HeadText().substr(kFirst, kEnd - kFirst);
  for (const Slot& slot : slots) {
    span.replace(slot.offset - kFirst, kPlaceholder.size(), FormatHeaderValue(slot.value));
  }
  IoResult result = 0;
  std::unique_ptr<ByteFile> file = fs.OpenBytesForUpdate(path, result);
  if (result != 0 || !file) return rc::kExtentsPatchFailed;
  result = file->WriteAt(kFirst, span);
  const IoResult close_result = file->Close();
  return (result != 0 || close_result != 0) ? rc::kExtentsPatchFailed : rc::kConverted;
}

}  // namespace korvane
