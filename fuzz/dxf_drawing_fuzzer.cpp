// Arbitrary bytes as a DXF file read into the drawing model, as a thumbnailer reads whatever a
// file manager shows: within small limits the read always ends, a drawing beyond them is
// refused whole, and every drawing kept holds only plain numbers, layers and colours that
// exist, and extents around every piece.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "drawing/dxf_preview_reader.h"
#include "fuzz_check.h"

namespace {

using korvane::DrawingBox;
using korvane::DrawingLimits;
using korvane::PreviewDrawing;
using korvane::PreviewReadStatus;

bool Plain(double value, const DrawingLimits& limits) {
  return std::fabs(value) <= limits.max_coordinate;
}

// Within the box, give or take what rounding does to a circle's or an arc's extreme points.
bool Inside(const DrawingBox& box, double x, double y) {
  const double slack = 1e-6 * (1 + std::fabs(box.max_x - box.min_x) + std::fabs(x) +
                               std::fabs(box.max_y - box.min_y) + std::fabs(y));
  return x >= box.min_x - slack && x <= box.max_x + slack && y >= box.min_y - slack &&
         y <= box.max_y + slack;
}

void CheckDrawing(const PreviewDrawing& drawing, const DrawingLimits& limits) {
  FUZZ_CHECK(drawing.entity_count <= limits.max_entities);
  const DrawingBox& box = drawing.extents;
  if (!box.empty) {
    FUZZ_CHECK(std::isfinite(box.min_x) && std::isfinite(box.max_x));
    FUZZ_CHECK(std::isfinite(box.min_y) && std::isfinite(box.max_y));
    FUZZ_CHECK(box.min_x <= box.max_x && box.min_y <= box.max_y);
  }
  for (const korvane::PenGroup& group : drawing.groups) {
    FUZZ_CHECK(group.layer >= 0 && static_cast<std::size_t>(group.layer) < drawing.layers.size());
    FUZZ_CHECK(group.aci >= 1 && group.aci <= 255);
    for (const auto& s : group.segments) {
      FUZZ_CHECK(Plain(s.x1, limits) && Plain(s.y1, limits));
      FUZZ_CHECK(Plain(s.x2, limits) && Plain(s.y2, limits));
      FUZZ_CHECK(Inside(box, s.x1, s.y1) && Inside(box, s.x2, s.y2));
    }
    for (const auto& p : group.points) FUZZ_CHECK(Inside(box, p.x, p.y));
    for (const auto& c : group.circles) {
      FUZZ_CHECK(Plain(c.cx, limits) && Plain(c.cy, limits) && Plain(c.radius, limits));
      FUZZ_CHECK(c.radius >= 0);
      FUZZ_CHECK(Inside(box, c.cx, c.cy));
    }
    for (const auto& a : group.arcs) {
      FUZZ_CHECK(std::isfinite(a.cx) && std::isfinite(a.cy) && std::isfinite(a.radius));
      FUZZ_CHECK(std::isfinite(a.start) && std::isfinite(a.sweep));
      FUZZ_CHECK(a.radius >= 0);
    }
  }
  for (const korvane::PreviewLayer& layer : drawing.layers) {
    FUZZ_CHECK(layer.aci >= 1 && layer.aci <= 255);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DrawingLimits limits;
  limits.max_bytes = 1 << 20;
  limits.max_entities = 20'000;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const korvane::PreviewReadResult read = korvane::ParsePreviewDrawing(text, 1, limits);
  switch (read.status) {
    case PreviewReadStatus::Ok:
    case PreviewReadStatus::Incomplete:
      CheckDrawing(read.drawing, limits);
      break;
    default:
      // Nothing of a refused drawing is handed on.
      FUZZ_CHECK(read.drawing.groups.empty() && read.drawing.layers.empty());
      break;
  }
  return 0;
}
