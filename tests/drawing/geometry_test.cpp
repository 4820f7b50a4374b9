// The preview's geometry: colour numbers, bulged pieces as arcs, and the view's mapping.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>

#include "drawing/aci_colours.h"
#include "drawing/bulge_arc.h"
#include "drawing/view_transform.h"

namespace korvane {
namespace {

// Checks colour lookup, arcs made from bulges, and the mapping between drawing and window against
// values worked out by hand. An arc is tested through its centre, radius and sweep, then through
// its end points, and last through the box that AddArcToBox grows from it. A ViewTransform is
// fitted to a box first; zooming and panning then start from that fit, and the zoom limits are
// multiples of the fitted scale. Results that pass through several roundings are allowed 1e-9.
constexpr double kPi = std::numbers::pi;

TEST(AciRgb, KnownColoursAndTheOnesWithoutAColour) {
  const std::pair<int, std::uint32_t> known[] = {
      {1, 0xFF0000},   {2, 0xFFFF00},   {3, 0x00FF00},   {4, 0x00FFFF},   {5, 0x0000FF},
      {6, 0xFF00FF},   {8, 0x808080},   {9, 0xC0C0C0},   {10, 0xFF0000},  {11, 0xFF7F7F},
      {30, 0xFF7F00},  {54, 0x999900},  {70, 0x7FFF00},  {94, 0x009900},  {132, 0x00CCCC},
      {172, 0x0000CC}, {202, 0x9900CC}, {242, 0xCC0033}, {249, 0x4C262F}, {250, 0x333333},
      {255, 0xFFFFFF},
  };
  for (const auto& [aci, rgb] : known) {
    // Stops the test before the next line would dereference an empty optional.
    ASSERT_TRUE(AciRgb(aci).has_value()) << aci;
    EXPECT_EQ(*AciRgb(aci), rgb) << aci;
  }
  // 0 and 256 take the colour from the block or the layer, and 7 is black or white depending on
  // the background, so none of them has a fixed colour. The others are outside the table.
  for (int aci : {0, 7, 256, -1, -5, 1000}) EXPECT_FALSE(AciRgb(aci).has_value()) << aci;
}

// One piece from the first point to the second with the arc expected for it. A positive bulge or
// sweep runs counter-clockwise.
struct BulgeCase {
  const char* name;
  double x1, y1, x2, y2, bulge;
  double cx, cy, radius, sweep;
  // The box around the arc.
  double min_x, min_y, max_x, max_y;
};

TEST(ArcFromBulge, CentreRadiusSweepAndBox) {
  // Radius of a quarter circle over a chord of 10: half the chord divided by the sine of 45
  // degrees, about 7.07.
  const double r2 = 5 * std::sqrt(2.0);
  // The bulge is the tangent of a quarter of the sweep, so 1 gives kPi and tan(kPi / 8) gives kPi
  // / 2. In the fourth case the centre lies at y = -5, so the top of the arc is at r2 - 5, about
  // 2.07.
  const BulgeCase cases[] = {
      {"half circle counter-clockwise", 0, 0, 10, 0, 1, 5, 0, 5, kPi, 0, -5, 10, 0},
      {"half circle clockwise", 0, 0, 10, 0, -1, 5, 0, 5, -kPi, 0, 0, 10, 5},
      {"quarter about the origin", 10, 0, 0, 10, std::tan(kPi / 8), 0, 0, 10, kPi / 2, 0, 0, 10,
       10},
      {"quarter to the right of the chord", 0, 0, 10, 0, -std::tan(kPi / 8), 5, -5, r2, -kPi / 2, 0,
       0, 10, r2 - 5},
      {"three quarters through three axes", 10, 0, 0, -10, std::tan(3 * kPi / 8), 0, 0, 10,
       3 * kPi / 2, -10, -10, 10, 10},
  };
  for (const BulgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PreviewArc> arc = ArcFromBulge(c.x1, c.y1, c.x2, c.y2, c.bulge);
    ASSERT_TRUE(arc.has_value());
    EXPECT_NEAR(arc->cx, c.cx, 1e-9);
    EXPECT_NEAR(arc->cy, c.cy, 1e-9);
    EXPECT_NEAR(arc->radius, c.radius, 1e-9);
    EXPECT_NEAR(arc->sweep, c.sweep, 1e-9);
    // It starts at the first vertex and ends at the second.
    EXPECT_NEAR(arc->cx + arc->radius * std::cos(arc->start), c.x1, 1e-9);
    EXPECT_NEAR(arc->cy + arc->radius * std::sin(arc->start), c.y1, 1e-9);
    // The end is reached through start plus sweep, so a sweep with the wrong sign fails here,
    // while the start angle may be given in any turn.
    EXPECT_NEAR(arc->cx + arc->radius * std::cos(arc->start + arc->sweep), c.x2, 1e-9);
    EXPECT_NEAR(arc->cy + arc->radius * std::sin(arc->start + arc->sweep), c.y2, 1e-9);
    // The box must include the points where the arc crosses an axis direction. Both ends of the
    // first half circle have y = 0, yet its box reaches down to -5.
    DrawingBox box;
    AddArcToBox(box, *arc);
    EXPECT_NEAR(box.min_x, c.min_x, 1e-9);
    EXPECT_NEAR(box.min_y, c.min_y, 1e-9);
    EXPECT_NEAR(box.max_x, c.max_x, 1e-9);
    EXPECT_NEAR(box.max_y, c.max_y, 1e-9);
  }
}

TEST(ArcFromBulge, NoArcWithoutBulgeChordOrFiniteRadius) {
  EXPECT_FALSE(ArcFromBulge(0, 0, 10, 0, 0).has_value());
  EXPECT_FALSE(ArcFromBulge(3, 4, 3, 4, 1).has_value());
  // For a large bulge the radius is about chord times bulge / 4, here 2.5 times DBL_MAX, which is
  // no longer finite.
  EXPECT_FALSE(ArcFromBulge(0, 0, 10, 0, DBL_MAX).has_value());
  // NaN compares unequal to everything, so a test for a zero bulge alone would let it through.
  EXPECT_FALSE(ArcFromBulge(0, 0, 10, 0, NAN).has_value());
}

TEST(ViewTransform, FitShowsTheBoxInTheMiddleWithAMargin) {
  DrawingBox box;
  box.Add(0, 0);
  box.Add(100, 50);
  ViewTransform view;
  // The height alone would allow 0.92 * 800 / 50 = 14.72 pixels per unit; the smaller of the two
  // scales has to win or the box would be too wide.
  view.FitTo(box, 1000, 800);
  // Width limits: 92 % of 1000 pixels for 100 units.
  EXPECT_DOUBLE_EQ(view.Scale(), 9.2);
  // The drawing takes 920 of 1000 pixels, which leaves 40 on either side.
  EXPECT_NEAR(view.DeviceX(0), 40, 1e-9);
  EXPECT_NEAR(view.DeviceX(100), 960, 1e-9);
  EXPECT_NEAR(view.DeviceY(25), 400, 1e-9);
  // Drawing y grows upwards and device y downwards, so the higher point has the smaller pixel row.
  EXPECT_LT(view.DeviceY(50), view.DeviceY(0));
  EXPECT_DOUBLE_EQ(view.DrawingX(view.DeviceX(12.5)), 12.5);
  EXPECT_DOUBLE_EQ(view.DrawingY(view.DeviceY(-7)), -7);
}

TEST(ViewTransform, FitOfNothingOrOnePointShowsAnAreaAroundIt) {
  ViewTransform view;
  view.FitTo(DrawingBox{}, 400, 400);
  EXPECT_DOUBLE_EQ(view.DeviceX(0), 200);
  // An empty box has no size to divide by. The result is 18.4 pixels per unit, which shows 10
  // units on each side of the origin within the margin.
  EXPECT_DOUBLE_EQ(view.Scale(), 0.92 * 200 / 10);
  DrawingBox point;
  point.Add(1e6, -3);
  view.FitTo(point, 400, 400);
  EXPECT_DOUBLE_EQ(view.DeviceX(1e6), 200);
  EXPECT_DOUBLE_EQ(view.DeviceY(-3), 200);
}

TEST(ViewTransform, FitOfTheWholeNumberRangeStaysFinite) {
  DrawingBox box;
  // The width of this box, DBL_MAX minus -DBL_MAX, overflows to infinity. A scale divided by it
  // would be 0, and the mapping back to the drawing would be useless.
  box.Add(-DBL_MAX, -DBL_MAX);
  box.Add(DBL_MAX, DBL_MAX);
  ViewTransform view;
  view.FitTo(box, 800, 600);
  EXPECT_TRUE(std::isfinite(view.Scale()));
  EXPECT_GT(view.Scale(), 0);
  EXPECT_DOUBLE_EQ(view.DeviceX(0), 400);
}

TEST(ViewTransform, ZoomKeepsThePointUnderThePointerWithinLimits) {
  DrawingBox box;
  box.Add(0, 0);
  box.Add(100, 100);
  ViewTransform view;
  view.FitTo(box, 500, 500);
  const double fitted = view.Scale();
  // Noted before the zoom, since afterwards the same pixel could stand for another drawing point.
  const double x = view.DrawingX(123), y = view.DrawingY(77);
  view.ZoomAbout(123, 77, 4);
  EXPECT_DOUBLE_EQ(view.Scale(), 4 * fitted);
  EXPECT_NEAR(view.DeviceX(x), 123, 1e-9);
  EXPECT_NEAR(view.DeviceY(y), 77, 1e-9);
  // Far more steps than the limit allows; the scale must stop exactly at the limit and not at the
  // last step that fits below it.
  for (int i = 0; i < 200; ++i) view.ZoomAbout(250, 250, 10);
  EXPECT_DOUBLE_EQ(view.Scale(), fitted * 1e7);
  for (int i = 0; i < 200; ++i) view.ZoomAbout(250, 250, 0.1);
  EXPECT_DOUBLE_EQ(view.Scale(), fitted * 1e-3);
  // Neither factor gives a usable scale, so the scale has to stay as it was.
  view.ZoomAbout(250, 250, 0);
  view.ZoomAbout(250, 250, NAN);
  EXPECT_DOUBLE_EQ(view.Scale(), fitted * 1e-3);
}

TEST(ViewTransform, PanMovesTheDrawingWithThePointer) {
  DrawingBox box;
  box.Add(0, 0);
  box.Add(10, 10);
  ViewTransform view;
  view.FitTo(box, 100, 100);
  const double before_x = view.DeviceX(3), before_y = view.DeviceY(4);
  // The distances are pixels, not drawing units: at 9.2 pixels per unit, 15 pixels are about 1.63
  // units. A negative y moves the drawing up.
  view.PanBy(15, -20);
  EXPECT_NEAR(view.DeviceX(3), before_x + 15, 1e-9);
  EXPECT_NEAR(view.DeviceY(4), before_y - 20, 1e-9);
}

}  // namespace
}  // namespace korvane
