/*
 * Turns left-button releases over the label into clicked signals.
 */
#include "clickable_label.h"

#include <QMouseEvent>

namespace korvane {

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Dragging off the label before releasing cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

}  // namespace korvane
