#include "gdi_drawing_painter.h"

#include <cmath>

namespace korvane::win32 {
namespace {

// Device pieces lie within a few pixels of the view, so that they round to GDI's integers
// without overflow.
POINT Pixel(double x, double y) {
  return {static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
}

}  // namespace

COLORREF GdiColour(std::uint32_t rgb) {
  return RGB((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

void GdiDrawingPainter::Paint(HDC dc, const PreviewDrawing& drawing, const ViewTransform& view,
                              const std::vector<bool>& layer_visible, DrawingLook look) {
  for (const PenGroup& group : drawing.groups) {
    const auto layer = static_cast<std::size_t>(group.layer);
    if (layer < layer_visible.size() && !layer_visible[layer]) continue;
    pieces_.Collect(group, view);
    if (pieces_.Empty()) continue;
    Stroke(dc, GdiColour(PenRgb(group.aci, look)));
  }
}

void GdiDrawingPainter::Stroke(HDC dc, COLORREF colour) {
  points_.clear();
  counts_.clear();
  for (const DeviceLine& line : pieces_.Lines()) {
    const POINT from = Pixel(line.x1, line.y1);
    POINT to = Pixel(line.x2, line.y2);
    // GDI draws nothing of a line without length: one pixel long, so that it shows.
    if (to.x == from.x && to.y == from.y) ++to.x;
    points_.push_back(from);
    points_.push_back(to);
    counts_.push_back(2);
  }
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old_pen = ::SelectObject(dc, pen);
  if (!counts_.empty()) {
    ::PolyPolyline(dc, points_.data(), counts_.data(), static_cast<DWORD>(counts_.size()));
  }
  for (const DeviceDot& dot : pieces_.Dots()) {
    const POINT at = Pixel(dot.x, dot.y);
    ::SetPixelV(dc, at.x, at.y, colour);
  }
  ::SelectObject(dc, old_pen);
  ::DeleteObject(pen);
}

}  // namespace korvane::win32
