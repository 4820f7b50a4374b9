#pragma once

#include <cstdint>
#include <string_view>

#include "extents.h"
#include "fmc_command.h"

namespace korvane {

class TextWriter;

// Arc polyline, closed polyline or CIRCLE for a complete command 403; returns 0 or the code
// of the form written (83, 82, 81).
std::int32_t WriteArcEntity(TextWriter& out, const TFmcBefehl& command,
                            std::string_view layer_name, Extents& extents);

double ArcBulge(double sx, double ex, double cx, double sy, double ey, double cy);

}  // namespace korvane
