#pragma once

#include "drawing/preview_drawing.h"

namespace korvane {

// How a view of width x height pixels shows the drawing: the drawing point at the middle of the
// view and the pixels per drawing unit. Drawing y grows upwards, pixel y downwards.
class ViewTransform {
 public:
  double Scale() const { return scale_; }
  double CentreX() const { return centre_x_; }
  double CentreY() const { return centre_y_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  double DeviceX(double x) const { return (x - centre_x_) * scale_ + width_ / 2.0; }
  double DeviceY(double y) const { return height_ / 2.0 - (y - centre_y_) * scale_; }
  double DrawingX(double px) const { return centre_x_ + (px - width_ / 2.0) / scale_; }
  double DrawingY(double py) const { return centre_y_ - (py - height_ / 2.0) / scale_; }

  // Shows the whole box in a view of this size with a small margin on every side; an empty
  // box, or one without extent, shows a small area around its place.
  void FitTo(const DrawingBox& box, int width, int height);
  // Zooms by factor, keeping the drawing point under pixel (px, py) where it is. The scale
  // stays within a wide range around the last fit, so that zooming never runs out of numbers.
  void ZoomAbout(double px, double py, double factor);
  // Moves the drawing with the pointer by (dx, dy) pixels.
  void PanBy(double dx, double dy);
  // A new view size; centre and scale stay.
  void Resize(int width, int height);

 private:
  double scale_ = 1;
  double centre_x_ = 0;
  double centre_y_ = 0;
  int width_ = 0;
  int height_ = 0;
  double fit_scale_ = 1;
};

}  // namespace korvane
