#include "conversion/exact_trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <random>

namespace korvane {
namespace {

// Quarters of sweeps as ArcBulge forms them (a double divided by 4), exact values worked out
// at 400 bits and rounded to long double, then to double. The largest is the quarter of the
// double just below a full turn, where a pi of 66 bits is off by thousands of units.
TEST(ExactTan, QuarterSweepsNearAFullTurnAreExact) {
  struct Case {
    double sweep;
    double tangent;
  };
  const Case cases[] = {
      {6.283185307179586, 0x1.d02967c31cdb5p+53},
      {6.283185307, 0x1.4be64c7e7d141p+34},
      {6.2831853, 0x1.09a9aa7f8c584p+29},
      {3.0, 0x1.dcfa36110eeecp-1},
      {1.0, 0x1.05785a43c4c56p-2},
      {0.0, 0.0},
  };
  for (const Case& c : cases) {
    const long double angle = static_cast<long double>(c.sweep) / 4;
    EXPECT_EQ(ExactTanToDouble(angle), c.tangent) << c.sweep;
    EXPECT_EQ(static_cast<double>(QuadTan(angle)), c.tangent) << c.sweep;
  }
}

// The system's value is taken only where it cannot change the double: over many seeded
// arguments the result is always that of the 113-bit way. This holds each system's maths
// library to the error bound it is trusted with.
TEST(ExactTrig, SystemValuesAgreeWithThe113BitWay) {
  std::mt19937_64 random(20261218);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> exponent(-52, 0);
  constexpr long double kHalfPi = std::numbers::pi_v<long double> / 2;
  for (int i = 0; i < 4000; ++i) {
    // Quarter sweeps spread over the range, and close below pi / 2 at every distance.
    const long double spread = static_cast<double>(unit(random) * 2 * std::numbers::pi) / 4.0L;
    const double sweep =
        static_cast<double>(4 * kHalfPi - std::ldexp(unit(random), exponent(random)));
    const long double near_quarter_turn = static_cast<long double>(sweep) / 4;
    for (const long double angle : {spread, near_quarter_turn}) {
      ASSERT_EQ(ExactTanToDouble(angle), static_cast<double>(QuadTan(angle))) << angle;
    }
    // Differences of coordinates with few decimals, as drawings have them, in every quadrant
    // and at different scales.
    const double scale = std::ldexp(1.0, exponent(random) + 26);
    const long double y =
        static_cast<long double>(std::round((unit(random) - 0.5) * 1e6) / 1e3 * scale) -
        std::round(unit(random) * 1e3) / 8;
    const long double x = static_cast<long double>(std::round((unit(random) - 0.5) * 1e6) / 1e3) -
                          std::round(unit(random) * 1e3) / 16;
    ASSERT_EQ(ExactAtan2ToDouble(y, x), static_cast<double>(QuadAtan2(y, x))) << y << ' ' << x;
  }
}

TEST(ExactAtan2, AxesAndSignsKeepTheirExactValues) {
  EXPECT_EQ(ExactAtan2ToDouble(0.0L, 1.0L), 0.0);
  EXPECT_EQ(ExactAtan2ToDouble(1.0L, 0.0L), std::numbers::pi / 2);
  EXPECT_EQ(ExactAtan2ToDouble(0.0L, -1.0L), std::numbers::pi);
  EXPECT_EQ(ExactAtan2ToDouble(-0.0L, -1.0L), -std::numbers::pi);
  EXPECT_EQ(ExactAtan2ToDouble(-1.0L, 0.0L), -std::numbers::pi / 2);
  EXPECT_TRUE(std::isnan(ExactAtan2ToDouble(NAN, 1.0L)));
}

}  // namespace
}  // namespace korvane
