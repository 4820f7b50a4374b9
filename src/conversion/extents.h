#pragma once

namespace korvane {

// Running drawing extents of one job, at extended precision.
struct Extents {
  long double MinX = 0;
  long double MinY = 0;
  long double MaxX = 0;
  long double MaxY = 0;
  bool Empty = true;
};

void ExtendByPoint(Extents& extents, double x, double y);
void ExtendByCircle(Extents& extents, double cx, double cy, double r);
void ExtendByArc(Extents& extents, double sx, double sy, double ex, double ey, double cx, double cy,
                 double r);

}  // namespace korvane
