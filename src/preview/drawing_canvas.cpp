/*
 * Shows one drawing, or a centred message in its place, and turns mouse, wheel and Home key input
 * into view changes. The view lives in navigation_: the handlers change it and ask for a repaint,
 * and paintEvent reads its transform together with the layer flags. SetDrawing and ShowMessage
 * replace each other's content, so a null drawing_ decides which text is painted and makes wheel
 * and move input do nothing. Pointer positions go out as signals in drawing coordinates.
 */
#include "drawing_canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace korvane {

DrawingCanvas::DrawingCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PreviewCanvas"));
  // Without tracking, Qt sends move events only while a button is held, and PointerMoved would
  // stop between drags.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the widget before painting, so paintEvent must fill the whole rectangle
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(200, 150);
}

void DrawingCanvas::SetDrawing(std::shared_ptr<const PreviewDrawing> drawing,
                               const QString& notice) {
  drawing_ = std::move(drawing);
  message_.clear();
  notice_ = notice;
  // Flags are matched to layers by position, so they are rebuilt with each drawing and earlier
  // visibility choices are lost.
  layer_visible_.clear();
  if (drawing_ != nullptr) {
    for (const PreviewLayer& layer : drawing_->layers)
      layer_visible_.push_back(layer.initially_visible);
  }
  FitToExtents();
}

void DrawingCanvas::ShowMessage(const QString& message) {
  drawing_.reset();
  layer_visible_.clear();
  notice_.clear();
  message_ = message;
  update();
}

void DrawingCanvas::SetLayerVisible(int layer, bool visible) {
  // An index outside the current drawing's layers is ignored; after ShowMessage that is every
  // index.
  if (layer < 0 || layer >= static_cast<int>(layer_visible_.size())) return;
  layer_visible_[static_cast<std::size_t>(layer)] = visible;
  update();
}

void DrawingCanvas::FitToExtents() {
  navigation_.Fit(drawing_ != nullptr ? drawing_->extents : DrawingBox{}, width(), height());
  update();
}

void DrawingCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colours_.background);
  if (drawing_ != nullptr) {
    painter_.Paint(painter, *drawing_, navigation_.Transform(), layer_visible_, colours_);
  }
  const QString& text = drawing_ != nullptr ? notice_ : message_;
  if (!text.isEmpty()) {
    painter.setPen(colours_.foreground);
    const int flags = Qt::TextWordWrap |
                      (drawing_ != nullptr ? Qt::AlignTop | Qt::AlignHCenter : Qt::AlignCenter);
    painter.drawText(rect().adjusted(12, 12, -12, -12), flags, text);
  }
}

void DrawingCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Until the user zooms or pans, a new size fits the drawing again.
  navigation_.Resize(width(), height());
  update();
}

void DrawingCanvas::wheelEvent(QWheelEvent* event) {
  // Qt's angle delta counts 120 per notch, as a Windows wheel message does.
  const int delta = event->angleDelta().y();
  if (delta == 0 || drawing_ == nullptr) return;
  const QPointF at = event->position();
  navigation_.Wheel(at.x(), at.y(), delta);
  update();
  event->accept();
}

void DrawingCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
    navigation_.StartDrag(event->position().x(), event->position().y());
  }
}

void DrawingCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  if (drawing_ == nullptr) return;
  // The drag step runs first, so the position reported below uses the view as it stands after the
  // pan.
  if (navigation_.DragTo(at.x(), at.y())) update();
  const ViewTransform& view = navigation_.Transform();
  emit PointerMoved(view.DrawingX(at.x()), view.DrawingY(at.y()));
}

void DrawingCanvas::mouseReleaseEvent(QMouseEvent*) { navigation_.EndDrag(); }

void DrawingCanvas::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Home) {
    FitToExtents();
    return;
  }
  QWidget::keyPressEvent(event);
}

void DrawingCanvas::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  emit PointerLeft();
}

}  // namespace korvane
