#pragma once

#include <string>

namespace korvane {

// Coordinate, radius and bulge text: at most 17 significant digits, fixed point, trimmed.
std::string FormatNumber(long double x);
void TrimNumberText(std::string& text, bool leading, bool trailing);
// One header slot value: exactly as wide as a slot (ten characters), three decimals,
// right-aligned.
std::string FormatHeaderValue(long double x);

}  // namespace korvane
