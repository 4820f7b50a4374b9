// What the wheel, dragging, resizing and Home do to a preview's view, and the coordinates its
// status line shows.
#include "drawing/view_navigation.h"

#include <gtest/gtest.h>

#include "drawing/pointer_position.h"

namespace korvane {
namespace {

// Sends wheel, drag and size changes to a ViewNavigation and reads the outcome from its transform.
// The navigation tests start from the same fitted view. Fit switches on a state in which Resize
// fits the box again; a wheel turn or a drag ends that state, after which Resize keeps scale and
// centre until Fit is called anew. The status line's coordinate text is checked separately through
// a table of cases.
DrawingBox Box(double min_x, double min_y, double max_x, double max_y) {
  DrawingBox box;
  box.Add(min_x, min_y);
  box.Add(max_x, max_y);
  return box;
}

// The width decides the scale: 0.92 * 400 / 200 = 1.84 pixels per unit, against 2.76 for the
// height.
ViewNavigation FittedTo200By100() {
  ViewNavigation navigation;
  navigation.Fit(Box(0, 0, 200, 100), 400, 300);
  return navigation;
}

TEST(ViewNavigation, WheelZoomsAboutThePointerAndEndsTheFit) {
  ViewNavigation navigation = FittedTo200By100();
  // A reference, so it shows the view after each later call. Values from before a change must
  // therefore be copied first, as the next lines do.
  const ViewTransform& view = navigation.Transform();
  const double x = view.DrawingX(100), y = view.DrawingY(50);
  const double scale = view.Scale();
  // Two notches multiply the scale by 1.25 twice: 1.84 becomes 2.875.
  ASSERT_TRUE(navigation.Wheel(100, 50, 2 * ViewNavigation::kWheelNotch));
  EXPECT_NEAR(view.Scale(), scale * 1.25 * 1.25, 1e-9 * scale);
  EXPECT_NEAR(view.DrawingX(100), x, 1e-9);
  EXPECT_NEAR(view.DrawingY(50), y, 1e-9);
  EXPECT_FALSE(navigation.Fitted());
  // A notch back the other way, in two halves as a fine wheel sends it.
  navigation.Wheel(100, 50, -60);
  navigation.Wheel(100, 50, -60);
  // The half notches multiply to one whole notch, so 2.875 / 1.25 = 2.3 remains. Rounding each of
  // them to a full step or to nothing would miss this.
  EXPECT_NEAR(view.Scale(), scale * 1.25, 1e-9 * scale);
  // The result tells whether the view changed, and no turn changes nothing.
  EXPECT_FALSE(navigation.Wheel(100, 50, 0));
}

TEST(ViewNavigation, DragPansOnlyWhileTheButtonIsDown) {
  ViewNavigation navigation = FittedTo200By100();
  const ViewTransform& view = navigation.Transform();
  // Without a StartDrag, moving the pointer must leave the view alone.
  EXPECT_FALSE(navigation.DragTo(50, 50));
  const double x = view.DrawingX(10), y = view.DrawingY(20);
  navigation.StartDrag(10, 20);
  // The pointer has not left its starting place, so there is nothing to redraw.
  EXPECT_FALSE(navigation.DragTo(10, 20));
  ASSERT_TRUE(navigation.DragTo(40, 5));
  // The drawing point that was under the pointer moved with it.
  EXPECT_NEAR(view.DrawingX(40), x, 1e-9);
  EXPECT_NEAR(view.DrawingY(5), y, 1e-9);
  EXPECT_FALSE(navigation.Fitted());
  navigation.EndDrag();
  // The view is read again below, because a refused move must not shift it either.
  EXPECT_FALSE(navigation.DragTo(90, 90));
  EXPECT_NEAR(view.DrawingX(40), x, 1e-9);
}

TEST(ViewNavigation, ANewSizeFitsAgainUntilTheUserMovedTheView) {
  ViewNavigation navigation = FittedTo200By100();
  navigation.Resize(800, 300);
  ViewTransform refit;
  // An independent fit as the yardstick. At 800 pixels the width would allow 3.68, so the height
  // now decides with 2.76.
  refit.FitTo(Box(0, 0, 200, 100), 800, 300);
  EXPECT_DOUBLE_EQ(navigation.Transform().Scale(), refit.Scale());

  // Zooming about a corner also moves the centre, so keeping the centre can be told apart from
  // fitting again.
  navigation.Wheel(0, 0, ViewNavigation::kWheelNotch);
  const double zoomed = navigation.Transform().Scale();
  const double centre_x = navigation.Transform().CentreX();
  navigation.Resize(300, 200);
  EXPECT_DOUBLE_EQ(navigation.Transform().Scale(), zoomed);
  EXPECT_DOUBLE_EQ(navigation.Transform().CentreX(), centre_x);
  // The new size is taken over even though scale and centre stay.
  EXPECT_EQ(navigation.Transform().Width(), 300);

  // Home: the fit again, and from then on it follows the size once more.
  navigation.Fit(Box(0, 0, 200, 100), 300, 200);
  navigation.Resize(800, 300);
  EXPECT_DOUBLE_EQ(navigation.Transform().Scale(), refit.Scale());
  // The middle of the box from 0 to 200, which shows that the earlier zoom has left no shift
  // behind.
  EXPECT_DOUBLE_EQ(navigation.Transform().CentreX(), 100);
}

struct PositionCase {
  double x, y, pixels_per_unit;
  const char* text;
};

// Needs no members of its own; it only ties the cases to the test below.
class PointerPosition : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PointerPosition, HasDecimalsEnoughForOnePixel) {
  const PositionCase& c = GetParam();
  // The last decimal must be no coarser than a pixel. At 150 pixels per unit a pixel is about
  // 0.0067 units, so two decimals are too few and three are shown. Below one pixel per unit there
  // are none, and at 1e30 the text stops at nine.
  EXPECT_EQ(PointerPositionText(c.x, c.y, c.pixels_per_unit), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointerPosition,
    ::testing::Values(PositionCase{12.3456, -3.26, 1.5, "X: 12.3   Y: -3.3"},
                      PositionCase{12.3456, 7, 0.5, "X: 12   Y: 7"},
                      PositionCase{1.23456, 2, 150, "X: 1.235   Y: 2.000"},
                      PositionCase{0.5, 0.5, 1e30, "X: 0.500000000   Y: 0.500000000"},
                      PositionCase{1e20, -1e20, 1e-20,
                                   "X: 100000000000000000000   Y: -100000000000000000000"}));

}  // namespace
}  // namespace korvane
