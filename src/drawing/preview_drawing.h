#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// The smallest axis-parallel rectangle around what was added; empty until the first point.
struct DrawingBox {
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  bool empty = true;

  void Add(double x, double y) {
    if (empty) {
      min_x = max_x = x;
      min_y = max_y = y;
      empty = false;
      return;
    }
    if (x < min_x) min_x = x;
    if (x > max_x) max_x = x;
    if (y < min_y) min_y = y;
    if (y > max_y) max_y = y;
  }
  double Width() const { return max_x - min_x; }
  double Height() const { return max_y - min_y; }
};

struct PreviewSegment {
  double x1, y1, x2, y2;
};

struct PreviewCircle {
  double cx, cy, radius;
};

// Angles in radians; a positive sweep runs counter-clockwise from start.
struct PreviewArc {
  double cx, cy, radius, start, sweep;
};

struct PreviewPoint {
  double x, y;
};

// The colour number that stands for the view's foreground colour.
inline constexpr int kForegroundAci = 7;

// Everything of one layer drawn in one colour, so that a view paints it with one pen in a
// single call. Polylines arrive here already split into their straight and bulged pieces.
struct PenGroup {
  int layer = 0;             // index into PreviewDrawing::layers
  int aci = kForegroundAci;  // 1 to 255; kForegroundAci for the foreground colour
  std::vector<PreviewSegment> segments;
  std::vector<PreviewCircle> circles;
  std::vector<PreviewArc> arcs;
  std::vector<PreviewPoint> points;
};

struct PreviewLayer {
  std::string name;  // bytes as the file holds them
  int aci = kForegroundAci;
  bool initially_visible = true;  // a negative colour in the layer table switches a layer off
};

// A DXF drawing as the preview shows it.
struct PreviewDrawing {
  std::vector<PreviewLayer> layers;
  std::vector<PenGroup> groups;
  DrawingBox extents;    // of the geometry itself, not of the header's values
  int entity_count = 0;  // lines, points, circles, arcs and polylines read
  // Entities left out for a coordinate that is not a number or lies beyond any real drawing.
  int dropped_entities = 0;
};

}  // namespace korvane
