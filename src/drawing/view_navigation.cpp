#include "view_navigation.h"

#include <cmath>

namespace korvane {
namespace {

// One notch of the wheel zooms by this factor.
constexpr double kZoomPerNotch = 1.25;

}  // namespace

void ViewNavigation::Fit(const DrawingBox& extents, int width, int height) {
  extents_ = extents;
  view_.FitTo(extents, width, height);
  fitted_ = true;
}

void ViewNavigation::Resize(int width, int height) {
  if (fitted_) {
    view_.FitTo(extents_, width, height);
  } else {
    view_.Resize(width, height);
  }
}

bool ViewNavigation::Wheel(double px, double py, int wheel_delta) {
  if (wheel_delta == 0) return false;
  const double notches = static_cast<double>(wheel_delta) / kWheelNotch;
  view_.ZoomAbout(px, py, std::pow(kZoomPerNotch, notches));
  fitted_ = false;
  return true;
}

void ViewNavigation::StartDrag(double px, double py) {
  dragging_ = true;
  last_x_ = px;
  last_y_ = py;
}

bool ViewNavigation::DragTo(double px, double py) {
  if (!dragging_ || (px == last_x_ && py == last_y_)) return false;
  view_.PanBy(px - last_x_, py - last_y_);
  last_x_ = px;
  last_y_ = py;
  fitted_ = false;
  return true;
}

}  // namespace korvane
