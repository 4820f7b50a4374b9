#include "pointer_position.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace korvane {
namespace {

int DecimalsFor(double pixels_per_unit) {
  const double digits = std::ceil(std::log10(std::max(pixels_per_unit, 1e-12)));
  return static_cast<int>(std::clamp(digits, 0.0, 9.0));
}

// A point, whatever the locale says.
std::string Fixed(double value, int decimals) {
  char text[400];  // the longest double in fixed notation with nine decimals fits
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

}  // namespace

std::string PointerPositionText(double x, double y, double pixels_per_unit) {
  const int decimals = DecimalsFor(pixels_per_unit);
  return "X: " + Fixed(x, decimals) + "   Y: " + Fixed(y, decimals);
}

}  // namespace korvane
