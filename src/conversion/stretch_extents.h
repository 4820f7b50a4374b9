#pragma once

#include "extents.h"

namespace korvane {

// The extents of a stretch of elements converted apart from the elements before it, kept so
// that they can be added to the extents of those elements exactly as if the stretch's elements
// had been added one by one. Bounds move only on a strictly smaller or larger value, so NaN never
// moves a bound; but the first element of a job sets the bounds outright, NaN included, and a
// NaN bound then stays.
struct StretchExtents {
  // The bounds the stretch's elements reach from no bound at all (infinities): what they do to
  // extents that already hold elements.
  Extents continued = OpenExtents();
  // The first element's own extents, from empty: what it sets when it is the job's first.
  Extents first_element;
  bool touched = false;

  // Extents that hold no element yet but are not empty: the first element added moves the
  // bounds like any other.
  static Extents OpenExtents();
};

// Adds the stretch to the extents of the elements before it.
void AddStretchExtents(Extents& extents, const StretchExtents& stretch);

}  // namespace korvane
