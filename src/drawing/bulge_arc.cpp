#include "bulge_arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvane {

std::optional<PreviewArc> ArcFromBulge(double x1, double y1, double x2, double y2, double bulge) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double chord = std::hypot(dx, dy);
  if (bulge == 0 || chord == 0 || !std::isfinite(bulge)) return std::nullopt;
  // The centre lies on the chord's perpendicular through its middle, on the left of the
  // direction of travel for a counter-clockwise arc: at (chord / 2) * cot(sweep / 2) from the
  // middle, and cot(sweep / 2) = (1 - bulge^2) / (2 * bulge).
  const double offset = (1 - bulge * bulge) / (4 * bulge);
  const double cx = (x1 + x2) / 2 - dy * offset;
  const double cy = (y1 + y2) / 2 + dx * offset;
  PreviewArc arc;
  arc.cx = cx;
  arc.cy = cy;
  arc.radius = chord * (1 + bulge * bulge) / (4 * std::fabs(bulge));
  arc.start = std::atan2(y1 - cy, x1 - cx);
  arc.sweep = 4 * std::atan(bulge);
  // A bulge so large that the radius overflows leaves no arc a view could draw.
  if (!std::isfinite(arc.cx) || !std::isfinite(arc.cy) || !std::isfinite(arc.radius)) {
    return std::nullopt;
  }
  return arc;
}

void AddArcToBox(DrawingBox& box, const PreviewArc& arc) {
  box.Add(arc.cx + arc.radius * std::cos(arc.start), arc.cy + arc.radius * std::sin(arc.start));
  const double end = arc.start + arc.sweep;
  box.Add(arc.cx + arc.radius * std::cos(end), arc.cy + arc.radius * std::sin(end));
  // Walk the quarter angles that lie within the sweep, whichever way it runs.
  const double from = std::min(arc.start, end);
  const double to = std::max(arc.start, end);
  constexpr double kQuarter = std::numbers::pi / 2;
  for (double angle = std::ceil(from / kQuarter) * kQuarter; angle <= to; angle += kQuarter) {
    const long quarter = std::lround(angle / kQuarter);
    switch (((quarter % 4) + 4) % 4) {
      case 0:
        box.Add(arc.cx + arc.radius, arc.cy);
        break;
      case 1:
        box.Add(arc.cx, arc.cy + arc.radius);
        break;
      case 2:
        box.Add(arc.cx - arc.radius, arc.cy);
        break;
      default:
        box.Add(arc.cx, arc.cy - arc.radius);
        break;
    }
  }
}

}  // namespace korvane
