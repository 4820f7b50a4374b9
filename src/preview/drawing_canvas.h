#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "drawing/preview_drawing.h"
#include "drawing/view_navigation.h"
#include "drawing/view_transform.h"
#include "render/drawing_painter.h"

namespace korvane {

// The drawing area of the preview: the drawing on a dark field, zoomed to its extents when it
// arrives. The wheel zooms about the pointer, dragging with the left or middle button pans,
// Home fits the drawing again. Instead of a drawing it can show a message; with a drawing, a
// notice line at its top.
class DrawingCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit DrawingCanvas(QWidget* parent = nullptr);

  void SetDrawing(std::shared_ptr<const PreviewDrawing> drawing, const QString& notice = {});
  void ShowMessage(const QString& message);
  void SetLayerVisible(int layer, bool visible);
  // Zooms to the drawing's extents.
  void FitToExtents();

  const ViewTransform& Transform() const { return navigation_.Transform(); }
  const QString& Message() const { return message_; }
  const QString& Notice() const { return notice_; }
  const PreviewColours& Colours() const { return colours_; }

 signals:
  // The drawing coordinates under the pointer.
  void PointerMoved(double x, double y);
  void PointerLeft();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  std::shared_ptr<const PreviewDrawing> drawing_;
  std::vector<bool> layer_visible_;
  ViewNavigation navigation_;
  DrawingPainter painter_;
  PreviewColours colours_;
  QString message_;
  QString notice_;
};

}  // namespace korvane
