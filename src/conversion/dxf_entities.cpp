#include "dxf_entities.h"

#include "dxf_line_writer.h"
#include "layer_table.h"
#include "platform/file_system.h"

namespace korvane {
namespace {

namespace g = dxf_group;
namespace rc = result_code;

}  // namespace

ResultCode WriteLineEntity(TextWriter& out, const FmcCommand& command, std::string_view layer_name,
                           Extents& extents) {
  ExtendByLineEntity(extents, command);
  DxfLineWriter lines(out);
  lines.Text("LINE");
  lines.Pair(g::kLayer, layer_name);
  lines.NumberPair(g::kX, command.StartX);
  lines.NumberPair(g::kY, command.StartY);
  lines.NumberPair(g::kX2, command.EndX);
  lines.NumberPair(g::kY2, command.EndY);
  WriteEntityColour(lines, command);
  lines.Code(g::kEntityType);
  return lines.TakeIoResult() == 0 ? rc::kConverted : rc::kLineWriteFailed;
}

ResultCode WritePointEntity(TextWriter& out, const FmcCommand& command, std::string_view layer_name,
                            Extents& extents) {
  ExtendByPointEntity(extents, command);
  DxfLineWriter lines(out);
  lines.Text("POINT");
  lines.Pair(g::kLayer, layer_name);
  lines.NumberPair(g::kX, command.StartX);
  lines.NumberPair(g::kY, command.StartY);
  WriteEntityColour(lines, command);
  lines.Code(g::kEntityType);
  return lines.TakeIoResult() == 0 ? rc::kConverted : rc::kPointWriteFailed;
}

void ExtendByLineEntity(Extents& extents, const FmcCommand& command) {
  ExtendByPoint(extents, command.StartX, command.StartY);
  ExtendByPoint(extents, command.EndX, command.EndY);
}

void ExtendByPointEntity(Extents& extents, const FmcCommand& command) {
  ExtendByPoint(extents, command.StartX, command.StartY);
}

void WriteEntityColour(DxfLineWriter& lines, const FmcCommand& command) {
  // Tested before HasColour, so a negative Colour drops the pair even without an FCOL.
  if (command.Colour < 0) return;
  // Without an FCOL the pair is " 62" and "0", and Colour is not mapped.
  lines.IntegerPair(g::kColour, command.HasColour ? FmcColourToAci(command.Colour) : 0);
}

}  // namespace korvane
