#pragma once

#include <QLabel>

namespace korvane {

// A label (text or picture) that reports a left click, like a clickable picture or link.
class ClickableLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace korvane
