#include "extents.h"

#include "extents_extended.h"

namespace korvane {
namespace {

// Bound updates are strict: an equal value never touches a bound.
void LowerMin(long double& bound, long double candidate) {
  if (candidate < bound) bound = candidate;
}
void RaiseMax(long double& bound, long double candidate) {
  if (candidate > bound) bound = candidate;
}

// The four axis rays of a circle, counter-clockwise from +X; quadrant n begins at ray n - 1.
enum Ray { kPlusX = 0, kPlusY = 1, kMinusX = 2, kMinusY = 3 };

// Quadrant 0 to 3 of an offset from the centre, each including the ray at which it begins;
// -1 for the centre itself.
int QuadrantOf(long double x, long double y) {
  if (x > 0 && y >= 0) return kPlusX;
  if (x <= 0 && y > 0) return kPlusY;
  if (x < 0 && y <= 0) return kMinusX;
  if (x >= 0 && y < 0) return kMinusY;
  return -1;
}

bool LiesOnRay(int ray, long double x, long double y) {
  return (ray == kPlusX || ray == kMinusX) ? y == 0 : x == 0;
}

// Whether the end offset (u, v) comes before the start offset (p, q) counter-clockwise,
// both in the given quadrant; both tests are inclusive.
bool EndBeforeStart(int quadrant, long double p, long double q, long double u, long double v) {
  switch (quadrant) {
    case kPlusX:
      return u >= p && v <= q;
    case kPlusY:
      return u >= p && v >= q;
    case kMinusX:
      return u <= p && v >= q;
    default:
      return u <= p && v <= q;
  }
}

void AddRayExtreme(Extents& extents, int ray, long double cx, long double cy, long double r) {
  switch (ray) {
    case kPlusX:
      RaiseMax(extents.MaxX, cx + r);
      break;
    case kPlusY:
      RaiseMax(extents.MaxY, cy + r);
      break;
    case kMinusX:
      LowerMin(extents.MinX, cx - r);
      break;
    default:
      LowerMin(extents.MinY, cy - r);
      break;
  }
}

}  // namespace

void ExtendByPoint(Extents& extents, double x, double y) {
  if (extents.Empty) {
    extents.MinX = extents.MaxX = x;
    extents.MinY = extents.MaxY = y;
    extents.Empty = false;
    return;
  }
  LowerMin(extents.MinX, x);
  LowerMin(extents.MinY, y);
  RaiseMax(extents.MaxX, x);
  RaiseMax(extents.MaxY, y);
}

void ExtendByCircle(Extents& extents, double cx, double cy, double r) {
  ExtendByCircleExtended(extents, cx, cy, r);
}

void ExtendByCircleExtended(Extents& extents, double cx, double cy, long double r) {
  const long double min_x = static_cast<long double>(cx) - r;
  const long double min_y = static_cast<long double>(cy) - r;
  const long double max_x = static_cast<long double>(cx) + r;
  const long double max_y = static_cast<long double>(cy) + r;
  if (extents.Empty) {
    extents.MinX = min_x;
    extents.MinY = min_y;
    extents.MaxX = max_x;
    extents.MaxY = max_y;
    extents.Empty = false;
    return;
  }
  LowerMin(extents.MinX, min_x);
  LowerMin(extents.MinY, min_y);
  RaiseMax(extents.MaxX, max_x);
  RaiseMax(extents.MaxY, max_y);
}

void ExtendByArc(Extents& extents, double sx, double sy, double ex, double ey, double cx, double cy,
                 double r) {
  ExtendByArcExtended(extents, sx, sy, ex, ey, cx, cy, r);
}

void ExtendByArcExtended(Extents& extents, double sx, double sy, double ex, double ey, double cx,
                         double cy, long double r) {
  // The start point is left to the element before it in the contour.
  ExtendByPoint(extents, ex, ey);

  const long double p = static_cast<long double>(sx) - cx;
  const long double q = static_cast<long double>(sy) - cy;
  const long double u = static_cast<long double>(ex) - cx;
  const long double v = static_cast<long double>(ey) - cy;
  const int start = QuadrantOf(p, q);
  const int end = QuadrantOf(u, v);
  if (start < 0 || end < 0) return;

  if (start == end) {
    const bool both_on_starting_ray = LiesOnRay(start, p, q) && LiesOnRay(start, u, v);
    if (both_on_starting_ray || !EndBeforeStart(start, p, q, u, v)) return;
    for (int ray = 0; ray < 4; ++ray) AddRayExtreme(extents, ray, cx, cy, r);
    return;
  }
  // Walk counter-clockwise into each following quadrant up to the end's, adding the ray at
  // which it begins; the end's own ray only when the arc goes past it.
  for (int entered = (start + 1) % 4;; entered = (entered + 1) % 4) {
    if (entered == end) {
      if (!LiesOnRay(end, u, v)) AddRayExtreme(extents, entered, cx, cy, r);
      break;
    }
    AddRayExtreme(extents, entered, cx, cy, r);
  }
}

}  // namespace korvane
