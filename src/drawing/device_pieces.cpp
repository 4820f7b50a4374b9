#include "device_pieces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvane {
namespace {

// Half the length of a point's cross arms, in pixels.
constexpr double kCrossArm = 3;
// Pieces are cut this far outside the view, so that no clipped end shows at its border.
constexpr double kClipMargin = 4;
// Chords per circle at most, for a circle many times larger than the view.
constexpr int kMostChords = 2048;

bool AllFinite(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Chords needed for a sweep of a circle with this radius in pixels: the gap between chord and
// curve, r * (1 - cos(step / 2)) ~ r * step^2 / 8, stays below a quarter pixel.
int ChordsFor(double radius_px, double sweep) {
  const double step = std::sqrt(8 * 0.25 / radius_px);
  const double chords = std::ceil(std::fabs(sweep) / step);
  return static_cast<int>(std::clamp(chords, 1.0, static_cast<double>(kMostChords)));
}

}  // namespace

void DevicePieces::Collect(const PenGroup& group, const ViewTransform& view) {
  lines_.clear();
  dots_.clear();
  left_ = -kClipMargin;
  top_ = -kClipMargin;
  right_ = view.Width() + kClipMargin;
  bottom_ = view.Height() + kClipMargin;
  const double scale = view.Scale();
  for (const PreviewSegment& s : group.segments) {
    AddSegment(view.DeviceX(s.x1), view.DeviceY(s.y1), view.DeviceX(s.x2), view.DeviceY(s.y2));
  }
  for (const PreviewPoint& p : group.points) AddCross(view.DeviceX(p.x), view.DeviceY(p.y));
  for (const PreviewCircle& c : group.circles) {
    AddArc(view.DeviceX(c.cx), view.DeviceY(c.cy), c.radius * scale, 0, 2 * std::numbers::pi);
  }
  for (const PreviewArc& a : group.arcs) {
    AddArc(view.DeviceX(a.cx), view.DeviceY(a.cy), a.radius * scale, a.start, a.sweep);
  }
}

// Liang-Barsky: the part of the segment inside the clip rectangle, or nothing.
void DevicePieces::AddSegment(double x1, double y1, double x2, double y2) {
  if (!AllFinite(x1, y1, x2, y2)) return;
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  double t0 = 0;
  double t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - left_, right_ - x1, y1 - top_, bottom_ - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return;
      t1 = std::min(t1, t);
    }
  }
  lines_.push_back({x1 + t0 * dx, y1 + t0 * dy, x1 + t1 * dx, y1 + t1 * dy});
}

// Centre and radius in pixels, angles in the drawing's sense (counter-clockwise, y up).
void DevicePieces::AddArc(double cx, double cy, double radius, double start, double sweep) {
  if (!AllFinite(cx, cy, radius, start) || !std::isfinite(sweep)) return;
  if (cx + radius < left_ || cx - radius > right_ || cy + radius < top_ || cy - radius > bottom_) {
    return;
  }
  if (radius < 1) {
    // Smaller than a pixel: one dot where the curve is, so that it does not vanish.
    const double middle = start + sweep / 2;
    dots_.push_back({cx + radius * std::cos(middle), cy - radius * std::sin(middle)});
    return;
  }
  const int chords = ChordsFor(radius, sweep);
  const double step = sweep / chords;
  const double cos_step = std::cos(step);
  const double sin_step = std::sin(step);
  double c = std::cos(start);
  double s = std::sin(start);
  double x = cx + radius * c;
  double y = cy - radius * s;
  for (int i = 0; i < chords; ++i) {
    // Turning by the step is one rotation of (cos, sin), not two calls per chord.
    const double next_c = c * cos_step - s * sin_step;
    s = s * cos_step + c * sin_step;
    c = next_c;
    const double next_x = cx + radius * c;
    const double next_y = cy - radius * s;
    AddSegment(x, y, next_x, next_y);
    x = next_x;
    y = next_y;
  }
}

void DevicePieces::AddCross(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  if (x < left_ || x > right_ || y < top_ || y > bottom_) return;
  lines_.push_back({x - kCrossArm, y, x + kCrossArm, y});
  lines_.push_back({x, y - kCrossArm, x, y + kCrossArm});
}

}  // namespace korvane
