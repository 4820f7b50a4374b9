#pragma once

#include <vector>

#include "drawing/preview_drawing.h"
#include "drawing/view_transform.h"

namespace korvane {

// Pixel coordinates of a view, y downwards.
struct DeviceLine {
  double x1, y1, x2, y2;
};

struct DeviceDot {
  double x, y;
};

// What a backend (QPainter, GDI) strokes for one pen group: the group's pieces in the pixels of
// a view, cut at the view and a little beyond it, arcs and circles divided into chords no more
// than a quarter pixel off the true curve, points as small crosses and curves smaller than a
// pixel as one dot. Its buffers are kept from one group to the next.
class DevicePieces {
 public:
  // Replaces the pieces with those of the group as the view shows it.
  void Collect(const PenGroup& group, const ViewTransform& view);

  const std::vector<DeviceLine>& Lines() const { return lines_; }
  const std::vector<DeviceDot>& Dots() const { return dots_; }
  bool Empty() const { return lines_.empty() && dots_.empty(); }

 private:
  void AddSegment(double x1, double y1, double x2, double y2);
  void AddArc(double cx, double cy, double radius, double start, double sweep);
  void AddCross(double x, double y);

  std::vector<DeviceLine> lines_;
  std::vector<DeviceDot> dots_;
  // The view's pixels and a little more: pieces beyond it are left out or cut at it.
  double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

}  // namespace korvane
