/*
 * Shows a shared drawing through a view transform that mouse, wheel and keyboard events change.
 * SetDrawing and ShowMessage switch between two states, and whether drawing_ is null tells the
 * handlers which one holds. Handlers change the state and request a repaint; paintEvent then reads
 * it. Fitting sets fitted_, zooming and panning clear it, and resizeEvent uses it to choose
 * between a new fit and keeping the user's view.
 */
#include "drawing_canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace korvane {
namespace {

// One notch of the wheel (120 eighths of a degree) zooms by this factor.
constexpr double kZoomPerNotch = 1.25;

}  // namespace

DrawingCanvas::DrawingCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PreviewCanvas"));
  // Without tracking, Qt sends moves only while a button is held, and PointerMoved would fall
  // silent between drags.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt then erases nothing before a paint, so paintEvent has to cover the whole widget, which its
  // fillRect does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(200, 150);
}

void DrawingCanvas::SetDrawing(std::shared_ptr<const PreviewDrawing> drawing,
                               const QString& notice) {
  drawing_ = std::move(drawing);
  message_.clear();
  notice_ = notice;
  // Rebuilt in layer order, so that an index here matches the one in drawing_->layers.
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
  // While a message is shown the list is empty, so this turns away every index.
  if (layer < 0 || layer >= static_cast<int>(layer_visible_.size())) return;
  layer_visible_[static_cast<std::size_t>(layer)] = visible;
  update();
}

void DrawingCanvas::FitToExtents() {
  view_.FitTo(drawing_ != nullptr ? drawing_->extents : DrawingBox{}, width(), height());
  fitted_ = true;
  update();
}

void DrawingCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colours_.background);
  if (drawing_ != nullptr) {
    painter_.Paint(painter, *drawing_, view_, layer_visible_, colours_);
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
  if (fitted_) {
    FitToExtents();
  } else {
    view_.Resize(width(), height());
  }
}

void DrawingCanvas::wheelEvent(QWheelEvent* event) {
  // One notch is 120, so 240 gives 2 and a zoom of 1.25 * 1.25 = 1.5625, while -120 gives 0.8.
  // Fine wheels send fractions of a notch.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches == 0 || drawing_ == nullptr) return;
  const QPointF at = event->position();
  view_.ZoomAbout(at.x(), at.y(), std::pow(kZoomPerNotch, notches));
  fitted_ = false;
  update();
  event->accept();
}

void DrawingCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
    dragging_ = true;
    last_drag_ = event->position();
  }
}

void DrawingCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  if (dragging_ && drawing_ != nullptr) {
    view_.PanBy(at.x() - last_drag_.x(), at.y() - last_drag_.y());
    last_drag_ = at;
    fitted_ = false;
    update();
  }
  // Comes after the pan, so the reported coordinates belong to the view as it now stands.
  if (drawing_ != nullptr) emit PointerMoved(view_.DrawingX(at.x()), view_.DrawingY(at.y()));
}

void DrawingCanvas::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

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
