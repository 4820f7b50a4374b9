#pragma once

#include <optional>

#include "drawing/preview_drawing.h"

namespace korvane {

// The arc between two polyline vertices whose bulge is tan(sweep / 4): positive runs
// counter-clockwise from the first vertex to the second, 1 is a half circle. nullopt where there
// is no arc: a bulge of 0 (a straight piece), two vertices at one place, or a bulge so large
// that the arc's radius is beyond any number.
std::optional<PreviewArc> ArcFromBulge(double x1, double y1, double x2, double y2, double bulge);

// Adds the arc's end points and every axis extreme it passes to the box.
void AddArcToBox(DrawingBox& box, const PreviewArc& arc);

}  // namespace korvane
