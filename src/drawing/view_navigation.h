#pragma once

#include "drawing/preview_drawing.h"
#include "drawing/view_transform.h"

namespace korvane {

// What the pointer, the wheel and Home do to a view of a drawing, for a front end to forward its
// events to: the drawing fits the view when it arrives, on Home and, until the user zooms or
// pans, whenever the view changes its size; the wheel zooms about the pointer; dragging pans.
// The calls that may move the view say whether it moved, so that the caller repaints only then.
class ViewNavigation {
 public:
  // One notch of a wheel: the 120 units a Windows wheel message counts per notch, as Qt's
  // angle delta does in eighths of a degree.
  static constexpr int kWheelNotch = 120;

  const ViewTransform& Transform() const { return view_; }
  bool Fitted() const { return fitted_; }
  bool Dragging() const { return dragging_; }

  // Shows the whole of extents in a view of this size.
  void Fit(const DrawingBox& extents, int width, int height);
  void Resize(int width, int height);
  // wheel_delta in units of kWheelNotch per notch; positive zooms in. Pixels of the view.
  bool Wheel(double px, double py, int wheel_delta);
  void StartDrag(double px, double py);
  bool DragTo(double px, double py);
  void EndDrag() { dragging_ = false; }

 private:
  ViewTransform view_;
  DrawingBox extents_;
  bool fitted_ = true;
  bool dragging_ = false;
  double last_x_ = 0;
  double last_y_ = 0;
};

}  // namespace korvane
