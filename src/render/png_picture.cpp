/*
 * Renders a drawing into an in-memory image and encodes that as PNG bytes. FrameFor fixes the
 * pixel size and the matching view, and DrawingPainter draws the visible layers over a background
 * filled beforehand.
 */
#include "png_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include "render/drawing_painter.h"
#include "render/picture_frame.h"

namespace korvane {

std::string RenderPng(const PreviewDrawing& drawing, const std::vector<bool>& layer_visible,
                      const PictureOptions& options) {
  const PictureFrame frame = FrameFor(drawing.extents, options.size);
  QImage image(frame.width, frame.height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  const PreviewColours colours = ColoursOf(options.look);
  image.fill(colours.background);
  {
    // The block ends the painter before the image is saved.
    QPainter painter(&image);
    DrawingPainter drawing_painter;
    drawing_painter.Paint(painter, drawing, frame.view, layer_visible, colours);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {};
  return bytes.toStdString();
}

}  // namespace korvane
