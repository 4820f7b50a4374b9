#include "pdf_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "render/drawing_painter.h"

namespace korvane {
namespace {

constexpr int kDotsPerInch = 1200;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kMarginMm = 10;
// Lines as thin as a technical pen's finest.
constexpr double kPenMm = 0.18;
// PDF pages end at 200 inches a side.
constexpr double kLargestPageMm = 5080;

double DotsOf(double mm) { return mm / kMillimetresPerInch * kDotsPerInch; }

QPageSize PaperSize(const PictureOptions& options, const DrawingBox& box) {
  if (options.paper == Paper::A3) return QPageSize(QPageSize::A3);
  if (options.paper == Paper::A4) return QPageSize(QPageSize::A4);
  // As large as the drawing at its scale (1:1 without one), within what a PDF page can be.
  const double per_unit = options.scale > 0 ? 1.0 / options.scale : 1.0;
  const double w = box.empty ? 0 : (box.max_x / 2 - box.min_x / 2) * 2 * per_unit;
  const double h = box.empty ? 0 : (box.max_y / 2 - box.min_y / 2) * 2 * per_unit;
  const double largest = kLargestPageMm - 2 * kMarginMm;
  const double shrink = std::max({1.0, w / largest, h / largest});
  const double page_w = std::max(w / shrink, 1.0) + 2 * kMarginMm;
  const double page_h = std::max(h / shrink, 1.0) + 2 * kMarginMm;
  return QPageSize(QSizeF(page_w, page_h), QPageSize::Millimeter, {}, QPageSize::ExactMatch);
}

// The view of the drawing on the page's drawing area: on a standard sheet fitted with the
// view's own margin, or at the scale given; a page made for the drawing is filled exactly.
ViewTransform PageView(const DrawingBox& box, const PictureOptions& options, int width,
                       int height) {
  ViewTransform view;
  view.FitTo(box, width, height);
  double wanted = view.Scale();
  if (options.paper == Paper::Fit) {
    const double w = box.max_x / 2 - box.min_x / 2;
    const double h = box.max_y / 2 - box.min_y / 2;
    if (!box.empty && (w > 0 || h > 0)) {
      wanted = std::min(w > 0 ? width / 2.0 / w : HUGE_VAL, h > 0 ? height / 2.0 / h : HUGE_VAL);
    }
  } else if (options.scale > 0) {
    wanted = DotsOf(1.0 / options.scale);
  }
  view.ZoomAbout(width / 2.0, height / 2.0, wanted / view.Scale());
  return view;
}

}  // namespace

std::string RenderPdf(const PreviewDrawing& drawing, const std::vector<bool>& layer_visible,
                      const PictureOptions& options) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setCreator("korvane-render");
    pdf.setResolution(kDotsPerInch);
    const DrawingBox& box = drawing.extents;
    const bool wide = !box.empty && box.max_x / 2 - box.min_x / 2 > box.max_y / 2 - box.min_y / 2;
    const QPageLayout layout(PaperSize(options, box),
                             wide && options.paper != Paper::Fit ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait,
                             QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                             QPageLayout::Millimeter);
    if (!pdf.setPageLayout(layout)) return {};
    QPainter painter;
    if (!painter.begin(&pdf)) return {};
    // The painter's area is the page within its margins.
    const QRect area = layout.paintRectPixels(kDotsPerInch);
    const ViewTransform view = PageView(box, options, area.width(), area.height());
    painter.setClipRect(QRect(0, 0, area.width(), area.height()));
    PreviewColours colours = ColoursOf(options.look);
    if (options.look == DrawingLook::Dark) {
      painter.fillRect(QRect(0, 0, area.width(), area.height()), colours.background);
    }
    DrawingPainter drawing_painter;
    drawing_painter.SetPenWidth(DotsOf(kPenMm));
    drawing_painter.Paint(painter, drawing, view, layer_visible, colours);
    if (options.scale > 0) {
      painter.setClipping(false);
      QFont font("DejaVu Sans");
      font.setPointSizeF(8);
      painter.setFont(font);
      painter.setPen(colours.foreground);
      painter.drawText(QRect(0, 0, area.width(), area.height()), Qt::AlignRight | Qt::AlignBottom,
                       QStringLiteral("Maßstab 1:%1").arg(options.scale));
    }
    painter.end();
  }
  return bytes.toStdString();
}

}  // namespace korvane
