#pragma once

#include "drawing/preview_drawing.h"
#include "drawing/view_transform.h"

namespace korvane {

// The pixel size of a picture whose longest side is `size` and whose sides keep the drawing's
// proportions (no side thinner than a sixteenth of the longest), and the view that fits the
// drawing into it with a margin.
struct PictureFrame {
  int width = 1;
  int height = 1;
  ViewTransform view;
};

PictureFrame FrameFor(const DrawingBox& extents, int size);

}  // namespace korvane
