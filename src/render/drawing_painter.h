#pragma once

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <vector>

#include "drawing/device_pieces.h"
#include "drawing/drawing_look.h"
#include "drawing/preview_drawing.h"
#include "drawing/view_transform.h"

class QPainter;

namespace korvane {

// The colours of a CAD view: the drawing on a dark field, colour numbers 0 and 7 in the
// foreground colour. On paper (white), colours too pale to read on it are darkened.
struct PreviewColours {
  QColor background{33, 33, 33};
  QColor foreground{255, 255, 255};
  bool paper = false;
};

// The colours of a look.
PreviewColours ColoursOf(DrawingLook look);

// The colour a pen group is drawn in.
QColor GroupColour(int aci, const PreviewColours& colours);

// Paints a drawing the way a view transform shows it: the QPainter backend of the drawing
// model. Each pen group becomes a single call of the painter with all its device pieces. It
// keeps its buffers from one paint to the next.
class DrawingPainter {
 public:
  // layer_visible: one entry per layer of the drawing; groups of hidden layers are skipped.
  void Paint(QPainter& painter, const PreviewDrawing& drawing, const ViewTransform& view,
             const std::vector<bool>& layer_visible, const PreviewColours& colours);
  // The width of the lines in device units; 0, the default, is one pixel at any zoom.
  void SetPenWidth(double width) { pen_width_ = width; }

 private:
  DevicePieces pieces_;
  std::vector<QLineF> lines_;
  std::vector<QPointF> dots_;
  double pen_width_ = 0;
};

}  // namespace korvane
