#include "conversion/extents.h"

#include <gtest/gtest.h>

#include <ostream>

namespace korvane {
namespace {

struct Box {
  long double min_x, min_y, max_x, max_y;
  bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << static_cast<double>(b.min_x) << ", " << static_cast<double>(b.min_y)
             << ") - (" << static_cast<double>(b.max_x) << ", " << static_cast<double>(b.max_y)
             << ")";
}

Box BoxOf(const Extents& e) { return {e.MinX, e.MinY, e.MaxX, e.MaxY}; }

TEST(ExtendByPoint, FirstPointSetsAllBoundsThenOnlyStrictlyWiderOnesChange) {
  Extents extents;
  ExtendByPoint(extents, 5, 7);
  EXPECT_FALSE(extents.Empty);
  EXPECT_EQ(BoxOf(extents), (Box{5, 7, 5, 7}));
  ExtendByPoint(extents, 6, 2);
  EXPECT_EQ(BoxOf(extents), (Box{5, 2, 6, 7}));
  ExtendByPoint(extents, -1, 9);
  EXPECT_EQ(BoxOf(extents), (Box{-1, 2, 6, 9}));
  // The first argument is X, compared with MinX and MaxX only.
  ExtendByPoint(extents, 100, 3);
  EXPECT_EQ(BoxOf(extents), (Box{-1, 2, 100, 9}));
}

TEST(ExtendByPoint, AnEmptyRecordForgetsItsOldValues) {
  Extents extents{-50, -50, 50, 50, true};
  ExtendByPoint(extents, 1, 2);
  EXPECT_EQ(BoxOf(extents), (Box{1, 2, 1, 2}));
}

TEST(ExtendByCircle, AddsTheBoxAtExtendedPrecision) {
  Extents extents;
  ExtendByCircle(extents, 2, 2.5, 5);
  EXPECT_EQ(BoxOf(extents), (Box{-3, -2.5, 7, 7.5}));
  ExtendByCircle(extents, 0, 0, 1);  // inside: nothing changes
  EXPECT_EQ(BoxOf(extents), (Box{-3, -2.5, 7, 7.5}));
  ExtendByCircle(extents, 10, 0, 4);
  EXPECT_EQ(BoxOf(extents), (Box{-3, -4, 14, 7.5}));

  // 2^53 + 1 is no double, but the bound holds it.
  Extents big;
  ExtendByCircle(big, 9007199254740992.0, 0, 1);
  EXPECT_EQ(big.MaxX, 9007199254740993.0L);
  EXPECT_EQ(big.MinX, 9007199254740991.0L);
}

// Arcs about (0, 0) with radius 10 starting at (8, 6) in the first quadrant, added to an empty
// record: the end point and the extremes of the rays that the arc passes.
struct ArcCase {
  const char* what;
  long double sx, sy, ex, ey;
  Box box;
};

const ArcCase kFirstQuadrantArcs[] = {
    {"end in quadrant 2", 8, 6, -6, 8, {-6, 8, -6, 10}},
    {"end on the -X ray", 8, 6, -10, 0, {-10, 0, -10, 10}},
    {"end on the +Y ray", 8, 6, 0, 10, {0, 10, 0, 10}},
    {"end in quadrant 3", 8, 6, -6, -8, {-10, -8, -6, 10}},
    {"end on the -Y ray", 8, 6, 0, -10, {-10, -10, 0, 10}},
    {"end in quadrant 4", 8, 6, 6, -8, {-10, -10, 6, 10}},
    {"end before the start, on the +X ray", 8, 6, 10, 0, {-10, -10, 10, 10}},
    {"end before the start", 8, 6, 9, 4, {-10, -10, 10, 10}},
    {"end after the start", 8, 6, 6, 8, {6, 8, 6, 8}},
    {"end after the start with one equal offset", 8, 6, 8, 7, {8, 7, 8, 7}},
    {"start and end on the +X ray, end outside", 5, 0, 10, 0, {10, 0, 10, 0}},
    {"start and end on the +X ray, end inside", 10, 0, 5, 0, {5, 0, 5, 0}},
    {"start on the +X ray, end in quadrant 1", 10, 0, 6, 8, {6, 8, 6, 8}},
    {"start on the +X ray, end on the +Y ray", 10, 0, 0, 10, {0, 10, 0, 10}},
    {"start at the centre", 0, 0, -6, -8, {-6, -8, -6, -8}},
    {"end at the centre", 8, 6, 0, 0, {0, 0, 0, 0}},
};

// A quarter turn counter-clockwise, (x, y) -> (-y, x), applied `turns` times.
void Turn(long double& x, long double& y, int turns) {
  for (int i = 0; i < turns; ++i) {
    const long double old_x = x;
    x = -y;
    y = old_x;
  }
}

Box TurnBox(Box b, int turns) {
  for (int i = 0; i < turns; ++i) b = Box{-b.max_y, b.min_x, -b.min_y, b.max_x};
  return b;
}

TEST(ExtendByArc, QuadrantWalkInEveryQuarterTurn) {
  for (int turns = 0; turns < 4; ++turns) {
    for (const ArcCase& c : kFirstQuadrantArcs) {
      long double sx = c.sx, sy = c.sy, ex = c.ex, ey = c.ey;
      Turn(sx, sy, turns);
      Turn(ex, ey, turns);
      Extents extents;
      ExtendByArc(extents, static_cast<double>(sx), static_cast<double>(sy),
                  static_cast<double>(ex), static_cast<double>(ey), 0, 0, 10);
      EXPECT_EQ(BoxOf(extents), TurnBox(c.box, turns)) << c.what << ", " << turns << " turns";
    }
  }
}

TEST(ExtendByArc, WorkedExamples) {
  struct Case {
    const char* what;
    double sx, sy, ex, ey;
    Box box;
  };
  const Case cases[] = {
      {"quarter arc", 10, 0, 0, 10, {0, 10, 0, 10}},
      {"half circle", 10, 0, -10, 0, {-10, 0, -10, 10}},
      {"three-quarter arc", 0, 10, 10, 0, {-10, -10, 10, 0}},
      {"end on the +Y ray, start inside quadrant 2", -6, 8, 0, 10, {-10, -10, 10, 10}},
  };
  for (const Case& c : cases) {
    Extents extents;
    ExtendByArc(extents, c.sx, c.sy, c.ex, c.ey, 0, 0, 10);
    EXPECT_EQ(BoxOf(extents), c.box) << c.what;
  }
}

TEST(ExtendByArc, ExtremesAboutAnOffCentreOnlyWidenStrictly) {
  Extents extents;
  ExtendByPoint(extents, 0, 0);
  ExtendByPoint(extents, 30, 30);
  // About (20, 20) with radius 10: the +Y extreme is 30, equal to MaxY, and the -X extreme
  // is 10, inside; only the end point could widen the box, and it lies inside as well.
  ExtendByArc(extents, 28, 26, 12, 14, 20, 20, 10);
  EXPECT_EQ(BoxOf(extents), (Box{0, 0, 30, 30}));
  // Radius 25: the extremes reach beyond on +Y and -X.
  ExtendByArc(extents, 28, 26, 12, 14, 20, 20, 25);
  EXPECT_EQ(BoxOf(extents), (Box{-5, 0, 30, 45}));
}

TEST(ExtendByArc, ExtremesAreComputedAtExtendedPrecision) {
  // About x = 2^54, where doubles are 4 apart: the -X extreme 2^54 - 1 exists only as a long
  // double. Start on the +Y ray, end in quadrant 4: the arc passes -X and -Y.
  const double cx = 18014398509481984.0;
  Extents extents;
  ExtendByArc(extents, cx, 2, cx + 4, -4, cx, 0, 1);
  EXPECT_EQ(extents.MinX, 18014398509481983.0L);
  EXPECT_EQ(extents.MinY, -4);
  EXPECT_EQ(extents.MaxX, cx + 4);
}

}  // namespace
}  // namespace korvane
