#include "view_transform.h"

#include <algorithm>
#include <cmath>

namespace korvane {
namespace {

// The part of the view that the fitted drawing fills; the rest is an even margin.
constexpr double kFitFill = 0.92;
// Zooming stays within these factors of the fitted scale.
constexpr double kMostZoomOut = 1e-3;
constexpr double kMostZoomIn = 1e7;
// What a drawing without extent (one point, or nothing) shows around its place.
constexpr double kHalfSpanOfPoint = 10;

}  // namespace

void ViewTransform::FitTo(const DrawingBox& box, int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  // Halves first: the width of a box from -max to +max double would overflow.
  double half_w = box.empty ? 0 : box.max_x / 2 - box.min_x / 2;
  double half_h = box.empty ? 0 : box.max_y / 2 - box.min_y / 2;
  centre_x_ = box.empty ? 0 : box.min_x / 2 + box.max_x / 2;
  centre_y_ = box.empty ? 0 : box.min_y / 2 + box.max_y / 2;
  if (half_w <= 0 && half_h <= 0) half_w = half_h = kHalfSpanOfPoint;
  const double scale_x = half_w > 0 ? kFitFill * width_ / 2 / half_w : HUGE_VAL;
  const double scale_y = half_h > 0 ? kFitFill * height_ / 2 / half_h : HUGE_VAL;
  scale_ = std::min(scale_x, scale_y);
  if (!(scale_ > 0) || !std::isfinite(scale_)) scale_ = 1;
  fit_scale_ = scale_;
}

void ViewTransform::ZoomAbout(double px, double py, double factor) {
  if (!(factor > 0) || !std::isfinite(factor)) return;
  const double x = DrawingX(px);
  const double y = DrawingY(py);
  scale_ = std::clamp(scale_ * factor, fit_scale_ * kMostZoomOut, fit_scale_ * kMostZoomIn);
  // The point stays under the pixel: solve the mapping for the centre.
  centre_x_ = x - (px - width_ / 2.0) / scale_;
  centre_y_ = y + (py - height_ / 2.0) / scale_;
}

void ViewTransform::PanBy(double dx, double dy) {
  centre_x_ -= dx / scale_;
  centre_y_ += dy / scale_;
}

void ViewTransform::Resize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

}  // namespace korvane
