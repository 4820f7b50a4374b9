// The device pieces that every backend strokes: cut at the view, curves as chords close to the
// true curve, what is too small or too far shown or left out.
#include "drawing/device_pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvane {
namespace {

// A view of 100 x 80 pixels in which drawing units are pixels, y flipped: drawing (0, 0) is
// pixel (0, 80).
ViewTransform PixelView() {
  ViewTransform view;
  DrawingBox box;
  box.Add(0, 0);
  box.Add(100, 80);
  view.FitTo(box, 100, 80);
  view.ZoomAbout(50, 40, 1 / view.Scale());
  return view;
}

PenGroup GroupOf(PreviewSegment segment) {
  PenGroup group;
  group.segments.push_back(segment);
  return group;
}

struct SegmentCase {
  const char* name;
  PreviewSegment drawn;
  bool kept;
  DeviceLine expected;  // when kept
};

class DevicePiecesSegments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(DevicePiecesSegments, AreCutFourPixelsBeyondTheView) {
  DevicePieces pieces;
  pieces.Collect(GroupOf(GetParam().drawn), PixelView());
  ASSERT_EQ(pieces.Lines().size(), GetParam().kept ? 1u : 0u);
  if (!GetParam().kept) return;
  const DeviceLine& line = pieces.Lines()[0];
  const DeviceLine& expected = GetParam().expected;
  EXPECT_NEAR(line.x1, expected.x1, 1e-9);
  EXPECT_NEAR(line.y1, expected.y1, 1e-9);
  EXPECT_NEAR(line.x2, expected.x2, 1e-9);
  EXPECT_NEAR(line.y2, expected.y2, 1e-9);
}

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, DevicePiecesSegments,
    ::testing::Values(SegmentCase{"Inside", {10, 10, 90, 70}, true, {10, 70, 90, 10}},
                      SegmentCase{"AcrossTheLeftEdge", {-50, 40, 50, 40}, true, {-4, 40, 50, 40}},
                      SegmentCase{"AcrossTheWholeView", {-1e9, 0, 1e9, 0}, true, {-4, 80, 104, 80}},
                      SegmentCase{"BeyondTheTop", {0, 200, 100, 200}, false, {}},
                      SegmentCase{"NotANumber", {kNan, 0, 10, 10}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DevicePieces, CircleChordsStayWithinAQuarterPixelAndClose) {
  PenGroup group;
  group.circles.push_back({50, 40, 30});
  DevicePieces pieces;
  pieces.Collect(group, PixelView());
  ASSERT_GT(pieces.Lines().size(), 8u);
  const double cx = 50, cy = 40;  // the centre in pixels
  for (const DeviceLine& l : pieces.Lines()) {
    EXPECT_NEAR(std::hypot(l.x1 - cx, l.y1 - cy), 30, 1e-6);
    const double middle = std::hypot((l.x1 + l.x2) / 2 - cx, (l.y1 + l.y2) / 2 - cy);
    EXPECT_LT(30 - middle, 0.25);
  }
  EXPECT_NEAR(pieces.Lines().back().x2, pieces.Lines().front().x1, 1e-6);
  EXPECT_NEAR(pieces.Lines().back().y2, pieces.Lines().front().y1, 1e-6);
}

TEST(DevicePieces, ArcRunsCounterClockwiseInTheDrawing) {
  PenGroup group;
  // A quarter from the positive x axis up to the positive y axis of the drawing.
  group.arcs.push_back({50, 40, 20, 0, std::acos(-1.0) / 2});
  DevicePieces pieces;
  pieces.Collect(group, PixelView());
  ASSERT_FALSE(pieces.Lines().empty());
  EXPECT_NEAR(pieces.Lines().front().x1, 70, 1e-9);
  EXPECT_NEAR(pieces.Lines().front().y1, 40, 1e-9);
  // Drawing y up is pixel y down: the end lies above the centre on the screen.
  EXPECT_NEAR(pieces.Lines().back().x2, 50, 1e-6);
  EXPECT_NEAR(pieces.Lines().back().y2, 20, 1e-6);
}

TEST(DevicePieces, TinyCurvesBecomeDotsFarOnesNothingPointsCrosses) {
  PenGroup group;
  group.circles.push_back({20, 20, 0.2});   // smaller than a pixel
  group.circles.push_back({500, 500, 10});  // wholly outside the view
  group.points.push_back({30, 50});
  group.points.push_back({-300, 50});  // outside
  DevicePieces pieces;
  pieces.Collect(group, PixelView());
  ASSERT_EQ(pieces.Dots().size(), 1u);
  EXPECT_NEAR(pieces.Dots()[0].x, 20, 0.25);
  EXPECT_NEAR(pieces.Dots()[0].y, 60, 0.25);
  ASSERT_EQ(pieces.Lines().size(), 2u);
  EXPECT_DOUBLE_EQ((pieces.Lines()[0].x1 + pieces.Lines()[0].x2) / 2, 30);
  EXPECT_DOUBLE_EQ(pieces.Lines()[0].y1, 30);
  EXPECT_DOUBLE_EQ(pieces.Lines()[1].x1, 30);
  EXPECT_DOUBLE_EQ((pieces.Lines()[1].y1 + pieces.Lines()[1].y2) / 2, 30);
}

TEST(DevicePieces, EachCollectReplacesTheLastGroupsPieces) {
  DevicePieces pieces;
  pieces.Collect(GroupOf({10, 10, 20, 20}), PixelView());
  pieces.Collect(PenGroup{}, PixelView());
  EXPECT_TRUE(pieces.Empty());
}

}  // namespace
}  // namespace korvane
