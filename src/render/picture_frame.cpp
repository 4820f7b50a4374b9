#include "picture_frame.h"

#include <algorithm>
#include <cmath>

namespace korvane {

PictureFrame FrameFor(const DrawingBox& extents, int size) {
  PictureFrame frame;
  size = std::max(size, 1);
  const int thinnest = std::max(1, size / 16);
  // Halves, as the view does: the width of a box from -max to +max would overflow.
  const double half_w = extents.empty ? 0 : extents.max_x / 2 - extents.min_x / 2;
  const double half_h = extents.empty ? 0 : extents.max_y / 2 - extents.min_y / 2;
  frame.width = frame.height = size;
  if (half_w > half_h && half_w > 0) {
    frame.height =
        std::clamp(static_cast<int>(std::lround(size * (half_h / half_w))), thinnest, size);
  } else if (half_h > half_w) {
    frame.width =
        std::clamp(static_cast<int>(std::lround(size * (half_w / half_h))), thinnest, size);
  }
  frame.view.FitTo(extents, frame.width, frame.height);
  return frame;
}

}  // namespace korvane
