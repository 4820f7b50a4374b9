#pragma once

#include <windows.h>

#include <vector>

#include "drawing/device_pieces.h"
#include "drawing/drawing_look.h"
#include "drawing/preview_drawing.h"
#include "drawing/view_transform.h"

namespace korvane::win32 {

// A colour of the drawing model (0xRRGGBB) as GDI takes it.
COLORREF GdiColour(std::uint32_t rgb);

// The GDI backend of the drawing model: paints a drawing the way a view transform shows it,
// each pen group's device pieces with one one-pixel pen in one PolyPolyline call. The field is
// not painted here. It keeps its buffers from one paint to the next.
class GdiDrawingPainter {
 public:
  // layer_visible: one entry per layer of the drawing; groups of hidden layers are skipped.
  void Paint(HDC dc, const PreviewDrawing& drawing, const ViewTransform& view,
             const std::vector<bool>& layer_visible, DrawingLook look);

 private:
  void Stroke(HDC dc, COLORREF colour);

  DevicePieces pieces_;
  std::vector<POINT> points_;
  std::vector<DWORD> counts_;
};

}  // namespace korvane::win32
