#include "exact_trig.h"

#include <cmath>

// From libquadmath, which GCC ships for every system it builds for; its header lies in GCC's own
// include folder, which clang does not search.
extern "C" {
__float128 atan2q(__float128 y, __float128 x);
__float128 tanq(__float128 x);
}

namespace korvane {
namespace {

// pi / 2 as the nearest long double plus the rest.
constexpr long double kHalfPiHigh = 0x1.921fb54442d1846ap+0L;
constexpr long double kHalfPiLow = -0x1.d9cceba3f91f1976p-66L;
constexpr long double kQuarterPi = kHalfPiHigh / 2;

// How far a system's value is trusted: 2^-60 of it, 8 to 16 units in the last place of a long
// double. atan2 and tan below pi / 4 are off by a unit or two in the libraries, and the steps
// around tan add less than three; the 113-bit way costs ten times as much, and a wider bound
// sends more values there.
constexpr long double kTrustedRelativeError = 0x1p-60L;

// True when every long double within the trusted error of value rounds to the same double, so
// that the exact value does too. Infinities and NaN are taken as they are.
bool RoundsToOneDouble(long double value) {
  if (!std::isfinite(value)) return true;
  const long double margin = std::fabs(value) * kTrustedRelativeError;
  return static_cast<double>(value - margin) == static_cast<double>(value + margin);
}

}  // namespace

long double QuadAtan2(long double y, long double x) {
  return static_cast<long double>(atan2q(static_cast<__float128>(y), static_cast<__float128>(x)));
}

long double QuadTan(long double angle) {
  return static_cast<long double>(tanq(static_cast<__float128>(angle)));
}

double ExactAtan2ToDouble(long double y, long double x) {
  const long double angle = std::atan2(y, x);
  if (RoundsToOneDouble(angle)) return static_cast<double>(angle);
  return static_cast<double>(QuadAtan2(y, x));
}

double ExactTanToDouble(long double angle) {
  long double tangent = 0;
  if (angle <= kQuarterPi) {
    tangent = std::tan(angle);
  } else {
    // Near a quarter turn the tangent magnifies every error of the angle's distance to pi / 2,
    // which not every library takes exactly. Here it is exact up to one rounding (the first
    // difference is exact, the angle lying within a factor of two of pi / 2), and the library
    // sees an angle below pi / 4.
    const long double rest = (kHalfPiHigh - angle) + kHalfPiLow;
    tangent = 1 / std::tan(rest);
  }
  if (RoundsToOneDouble(tangent)) return static_cast<double>(tangent);
  return static_cast<double>(QuadTan(angle));
}

}  // namespace korvane
