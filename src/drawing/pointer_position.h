#pragma once

#include <string>

namespace korvane {

// "X: 12.50   Y: -3.25": the drawing coordinates under the pointer as a preview's status line
// shows them, with enough decimals at this many pixels per drawing unit that neighbouring
// pixels read differently.
std::string PointerPositionText(double x, double y, double pixels_per_unit);

}  // namespace korvane
