#pragma once

#include "extents.h"

namespace korvane {

// The same steps for a radius that exists only at extended precision (a radius measured
// between two points may exceed the largest double).
void ExtendByCircleExtended(Extents& extents, double cx, double cy, long double r);
void ExtendByArcExtended(Extents& extents, double sx, double sy, double ex, double ey, double cx,
                         double cy, long double r);

}  // namespace korvane
