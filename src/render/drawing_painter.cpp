/*
 * Draws the pen groups of a drawing in order, leaving out hidden layers. For each group the view
 * turns geometry into device lines and dots, which are copied into Qt's types and sent to the
 * painter in one batch per kind. The colour helpers settle what each group's pen looks like on the
 * chosen background.
 */
#include "drawing_painter.h"

#include <QPainter>

#include "drawing/aci_colours.h"

namespace korvane {

// A number without an RGB value takes the foreground colour as it is; darkening for paper applies
// to the others.
QColor GroupColour(int aci, const PreviewColours& colours) {
  const std::optional<std::uint32_t> rgb = AciRgb(aci);
  if (!rgb) return colours.foreground;
  return QColor::fromRgb(static_cast<QRgb>(colours.paper ? ReadableOnWhite(*rgb) : *rgb));
}

PreviewColours ColoursOf(DrawingLook look) {
  PreviewColours colours;
  colours.background = QColor::fromRgb(static_cast<QRgb>(BackgroundRgb(look)));
  colours.foreground = QColor::fromRgb(static_cast<QRgb>(PenRgb(kForegroundAci, look)));
  colours.paper = look == DrawingLook::Light;
  return colours;
}

void DrawingPainter::Paint(QPainter& painter, const PreviewDrawing& drawing,
                           const ViewTransform& view, const std::vector<bool>& layer_visible,
                           const PreviewColours& colours) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const PenGroup& group : drawing.groups) {
    const auto layer = static_cast<std::size_t>(group.layer);
    // A group whose layer has no entry is drawn: an empty vector hides nothing, and a layer of -1
    // becomes a huge index that fails the size test.
    if (layer < layer_visible.size() && !layer_visible[layer]) continue;
    pieces_.Collect(group, view);
    if (pieces_.Empty()) continue;
    // Clearing keeps the capacity, so later groups and paints seldom allocate.
    lines_.clear();
    dots_.clear();
    for (const DeviceLine& l : pieces_.Lines()) lines_.emplace_back(l.x1, l.y1, l.x2, l.y2);
    for (const DeviceDot& d : pieces_.Dots()) dots_.emplace_back(d.x, d.y);
    // By default a cosmetic pen of width 0: one pixel whatever the zoom, on the raster engine's
    // fastest path.
    painter.setPen(QPen(GroupColour(group.aci, colours), pen_width_));
    if (!lines_.empty()) painter.drawLines(lines_.data(), static_cast<int>(lines_.size()));
    if (!dots_.empty()) painter.drawPoints(dots_.data(), static_cast<int>(dots_.size()));
  }
  painter.restore();
}

}  // namespace korvane
