/*
 * Routes one command at a time by its code. Complete line, arc and point commands are written as
 * DXF entities on the layer looked up for them, while contour and CAM codes are turned into calls
 * of the contour hook. An incomplete command of either group only marks the end of a contour, and
 * any other code is passed over. The unit helpers repeat the same choice by code without writing,
 * so the two must stay in step.
 */
#include "command_output.h"

#include <string_view>

#include "arc_output.h"
#include "dxf_entities.h"

namespace korvane {
namespace {

namespace rc = result_code;

// A radius of 0 counts as none even when HasRadius is set, so such an arc is marked as given by
// its centre.
bool RadiusMode(const FmcCommand& c) { return c.HasRadius && c.Radius != 0; }

// An arc element of a contour: kind 2 clockwise, 3 counter-clockwise, around the block's centre.
void AddArcElement(const FmcCommand& c, bool clockwise, double x, double y) {
  AddContourElement(clockwise ? 2 : 3, RadiusMode(c), false, x, y, c.CentreX, c.CentreY, c.Radius);
}

// The contour and CAM commands go to the contour hook; none of them writes anything.
void DispatchContourCommand(const FmcCommand& c) {
  // Incomplete values never become an element; even an incomplete contour start ends the contour
  // instead.
  if (!c.Complete) {
    ContourEndMark();
    return;
  }
  switch (c.Code) {
    case fmc_code::kContourStart:
    case fmc_code::kRapidMove:
    case fmc_code::kCamContourStart:
      AddContourElement(0, false, false, c.StartX, c.StartY, 0, 0, 0);
      break;
    case fmc_code::kLinearMove:
      AddContourElement(1, false, false, c.StartX, c.StartY, 0, 0, 0);
      break;
    case fmc_code::kArcClockwise:
    case fmc_code::kArcCounterClockwise:
      AddArcElement(c, c.Code == fmc_code::kArcClockwise, c.StartX, c.StartY);
      break;
    case fmc_code::kCamLinearMove:
      AddContourElement(0, false, false, c.EndX, c.EndY, 0, 0, 0);
      break;
    case fmc_code::kCamArcClockwise:
    case fmc_code::kCamArcCounterClockwise:
      AddArcElement(c, c.Code == fmc_code::kCamArcClockwise, c.EndX, c.EndY);
      break;
    // The two contour end codes land here, since the caller lets in only codes that
    // IsContourCommand accepts.
    default:
      ContourEndMark();
      break;
  }
}

bool IsContourCommand(std::int32_t code) {
  switch (code) {
    case fmc_code::kContourStart:
    case fmc_code::kContourEnd:
    case fmc_code::kRapidMove:
    case fmc_code::kLinearMove:
    case fmc_code::kArcClockwise:
    case fmc_code::kArcCounterClockwise:
    case fmc_code::kCamContourStart:
    case fmc_code::kCamContourEnd:
    case fmc_code::kCamLinearMove:
    case fmc_code::kCamArcClockwise:
    case fmc_code::kCamArcCounterClockwise:
      return true;
    default:
      return false;
  }
}

bool IsEntityCommand(std::int32_t code) {
  return code == fmc_code::kLine || code == fmc_code::kArc || code == fmc_code::kPoint;
}

}  // namespace

void AddContourElement(std::int32_t, bool, bool, double, double, double, double, double) {}

// Kind 0 is also used for starts and rapid moves, so the contour_end flag alone tells an end mark
// apart.
void ContourEndMark() { AddContourElement(0, false, true, 0, 0, 0, 0, 0); }

bool WritesUnit(const FmcCommand& command) {
  return IsEntityCommand(command.Code) && command.Complete;
}

// Call this only when WritesUnit holds: any code other than line or arc is taken as a point.
void ExtendByUnit(const FmcCommand& command, Extents& extents) {
  switch (command.Code) {
    case fmc_code::kLine:
      ExtendByLineEntity(extents, command);
      break;
    case fmc_code::kArc:
      ExtendByArcEntity(extents, command);
      break;
    default:
      ExtendByPointEntity(extents, command);
      break;
  }
}

ResultCode UnitFailureCode(const FmcCommand& command) {
  switch (command.Code) {
    case fmc_code::kLine:
      return rc::kLineWriteFailed;
    case fmc_code::kArc:
      return ArcFailureCode(command);
    default:
      return rc::kPointWriteFailed;
  }
}

ResultCode WriteCommandOutput(const FmcCommand& command, const LayerTable& table,
                              LayerIndexLookup& layers, TextWriter& out, Extents& extents) {
  if (!IsEntityCommand(command.Code)) {
    if (IsContourCommand(command.Code)) DispatchContourCommand(command);
    return rc::kConverted;
  }
  // Returning kConverted lets the job go on after an incomplete entity.
  if (!command.Complete) {
    ContourEndMark();
    return rc::kConverted;
  }
  // The index is used as it comes, so layers must belong to this same table.
  const std::string_view layer_name = table.Layers[layers.Find(command)].Name;
  switch (command.Code) {
    case fmc_code::kLine:
      return WriteLineEntity(out, command, layer_name, extents);
    case fmc_code::kArc:
      return WriteArcEntity(out, command, layer_name, extents);
    default:
      return WritePointEntity(out, command, layer_name, extents);
  }
}

}  // namespace korvane
