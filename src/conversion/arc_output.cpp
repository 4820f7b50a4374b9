#include "arc_output.h"

#include <cmath>
#include <numbers>

#include "dxf_entities.h"
#include "dxf_line_writer.h"
#include "exact_trig.h"
#include "extents_extended.h"

namespace korvane {
namespace {

namespace g = dxf_group;
namespace rc = result_code;

enum class ArcForm { kArcPolyline, kClosedPolyline, kCircle };

ArcForm ChooseForm(const FmcCommand& c) {
  // A block with centre and radius only is a full circle; start and end points held from
  // earlier elements must not turn it into an arc through them.
  if (!c.HasStartX && !c.HasStartY && !c.HasEndX && !c.HasEndY) return ArcForm::kCircle;
  if (c.StartX != c.EndX || c.StartY != c.EndY) return ArcForm::kArcPolyline;
  if (!(c.HasStartY && c.HasEndX && c.HasEndY)) return ArcForm::kCircle;
  if (c.HasStartX) return ArcForm::kClosedPolyline;
  if (c.Radius != 0 && c.StartX == 0 && c.HasRadius) return ArcForm::kCircle;
  return ArcForm::kClosedPolyline;
}

// The radius that bounds a polyline in the extents: the block's own radius, or else the one
// the polyline draws, which runs through the start point. Kept at extended precision: between
// two points near the largest double it may exceed that.
long double PolylineExtentsRadius(const FmcCommand& c) {
  if (c.RadiusInBlock) return c.Radius;
  const long double dx = static_cast<long double>(c.StartX) - c.CentreX;
  const long double dy = static_cast<long double>(c.StartY) - c.CentreY;
  return std::sqrt(dx * dx + dy * dy);
}

void WritePolylineStart(DxfLineWriter& lines, const FmcCommand& c, std::string_view layer_name) {
  lines.Text("POLYLINE");
  lines.Pair(g::kLayer, layer_name);
  lines.FlagPair(g::kEntitiesFollow, 1);
  lines.Pair(g::kX, "0");
  lines.Pair(g::kY, "0");
  lines.Pair(g::kZ, "0");
  WriteEntityColour(lines, c);
}

// A vertex up to its bulge pair; the caller adds the bulge if any and the closing "  0".
// Coordinates are doubles from the record or long doubles worked out here.
template <typename Real>
void WriteVertex(DxfLineWriter& lines, std::string_view layer_name, Real x, Real y) {
  lines.Text("VERTEX");
  lines.Pair(g::kLayer, layer_name);
  lines.NumberPair(g::kX, x);
  lines.NumberPair(g::kY, y);
  lines.Pair(g::kZ, "0");
}

void WriteSeqEnd(DxfLineWriter& lines, std::string_view layer_name) {
  lines.Text("SEQEND");
  lines.Pair(g::kLayer, layer_name);
  lines.Code(g::kEntityType);
}

void WriteArcPolyline(DxfLineWriter& lines, const FmcCommand& c, std::string_view layer_name) {
  WritePolylineStart(lines, c, layer_name);
  lines.Code(g::kEntityType);
  WriteVertex(lines, layer_name, c.StartX, c.StartY);
  lines.NumberPair(g::kBulge, ArcBulge(c.StartX, c.EndX, c.CentreX, c.StartY, c.EndY, c.CentreY));
  lines.Code(g::kEntityType);
  WriteVertex(lines, layer_name, c.EndX, c.EndY);
  lines.Code(g::kEntityType);
  WriteSeqEnd(lines, layer_name);
}

// Two half circles: the start point and its reflection through the centre, bulge 1 each.
void WriteClosedPolyline(DxfLineWriter& lines, const FmcCommand& c, std::string_view layer_name) {
  WritePolylineStart(lines, c, layer_name);
  lines.FlagPair(g::kFlags, 1);
  lines.Code(g::kEntityType);
  WriteVertex(lines, layer_name, c.StartX, c.StartY);
  lines.Pair(g::kBulge, "1");
  lines.Code(g::kEntityType);
  const long double opposite_x = c.CentreX - (static_cast<long double>(c.StartX) - c.CentreX);
  const long double opposite_y = c.CentreY - (static_cast<long double>(c.StartY) - c.CentreY);
  WriteVertex(lines, layer_name, opposite_x, opposite_y);
  lines.Pair(g::kBulge, "1");
  lines.Code(g::kEntityType);
  WriteSeqEnd(lines, layer_name);
}

void WriteCircle(DxfLineWriter& lines, const FmcCommand& c, std::string_view layer_name) {
  lines.Text("CIRCLE");
  lines.Pair(g::kLayer, layer_name);
  lines.NumberPair(g::kX, c.CentreX);
  lines.NumberPair(g::kY, c.CentreY);
  lines.NumberPair(g::kRadius, c.Radius);
  WriteEntityColour(lines, c);
  lines.Code(g::kEntityType);
}

}  // namespace

ResultCode ArcFailureCode(const FmcCommand& command) {
  switch (ChooseForm(command)) {
    case ArcForm::kArcPolyline:
      return rc::kArcPolylineWriteFailed;
    case ArcForm::kClosedPolyline:
      return rc::kFullCirclePolylineWriteFailed;
    case ArcForm::kCircle:
      break;
  }
  return rc::kCircleWriteFailed;
}

void ExtendByArcEntity(Extents& extents, const FmcCommand& command) {
  switch (ChooseForm(command)) {
    case ArcForm::kArcPolyline:
      ExtendByArcExtended(extents, command.StartX, command.StartY, command.EndX, command.EndY,
                          command.CentreX, command.CentreY, PolylineExtentsRadius(command));
      break;
    case ArcForm::kClosedPolyline:
      ExtendByCircleExtended(extents, command.CentreX, command.CentreY,
                             PolylineExtentsRadius(command));
      break;
    case ArcForm::kCircle:
      ExtendByCircle(extents, command.CentreX, command.CentreY, command.Radius);
      break;
  }
}

ResultCode WriteArcEntity(TextWriter& out, const FmcCommand& command, std::string_view layer_name,
                          Extents& extents) {
  ExtendByArcEntity(extents, command);
  DxfLineWriter lines(out);
  switch (ChooseForm(command)) {
    case ArcForm::kArcPolyline:
      WriteArcPolyline(lines, command, layer_name);
      break;
    case ArcForm::kClosedPolyline:
      WriteClosedPolyline(lines, command, layer_name);
      break;
    case ArcForm::kCircle:
      WriteCircle(lines, command, layer_name);
      break;
  }
  return lines.TakeIoResult() == 0 ? rc::kConverted : ArcFailureCode(command);
}

// Each intermediate is held as a double at the same steps every time, so that a bulge text
// is reproducible; the arithmetic in between runs at extended precision, and atan2 and tan give
// the exact value rounded to extended, whatever the system's maths library.
double ArcBulge(double sx, double ex, double cx, double sy, double ey, double cy) {
  const double start_angle =
      ExactAtan2ToDouble(static_cast<long double>(sy) - cy, static_cast<long double>(sx) - cx);
  const double end_angle =
      ExactAtan2ToDouble(static_cast<long double>(ey) - cy, static_cast<long double>(ex) - cx);
  double sweep = static_cast<double>(static_cast<long double>(end_angle) - start_angle);
  if (sweep < 0) {
    sweep = static_cast<double>(sweep + 2 * std::numbers::pi_v<long double>);
  }
  return ExactTanToDouble(static_cast<long double>(sweep) / 4);
}

}  // namespace korvane
