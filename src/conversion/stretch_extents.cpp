#include "stretch_extents.h"

#include <cmath>
#include <limits>

namespace korvane {
namespace {

long double FirstUnlessNan(long double first, long double continued) {
  return std::isnan(first) ? first : continued;
}

}  // namespace

Extents StretchExtents::OpenExtents() {
  constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
  return Extents{kInfinity, kInfinity, -kInfinity, -kInfinity, false};
}

void AddStretchExtents(Extents& extents, const StretchExtents& stretch) {
  if (!stretch.touched) return;
  const Extents& later = stretch.continued;
  if (extents.Empty) {
    // The stretch's first element is the job's first: a bound it set to NaN stays NaN; every
    // other bound is where the stretch's elements took it from the first element's value on.
    const Extents& first = stretch.first_element;
    extents.MinX = FirstUnlessNan(first.MinX, later.MinX);
    extents.MinY = FirstUnlessNan(first.MinY, later.MinY);
    extents.MaxX = FirstUnlessNan(first.MaxX, later.MaxX);
    extents.MaxY = FirstUnlessNan(first.MaxY, later.MaxY);
    extents.Empty = false;
    return;
  }
  // Equal values keep the earlier bound, as one-by-one adding does; a NaN bound stays.
  if (later.MinX < extents.MinX) extents.MinX = later.MinX;
  if (later.MinY < extents.MinY) extents.MinY = later.MinY;
  if (later.MaxX > extents.MaxX) extents.MaxX = later.MaxX;
  if (later.MaxY > extents.MaxY) extents.MaxY = later.MaxY;
}

}  // namespace korvane
