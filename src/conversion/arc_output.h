#pragma once

#include <cstdint>
#include <string_view>

#include "extents.h"
#include "fmc_command.h"
#include "result_code.h"

namespace korvane {

class TextWriter;

// Arc polyline, closed polyline or CIRCLE for a complete command 403; returns kConverted or
// the write-failure code of the form written.
ResultCode WriteArcEntity(TextWriter& out, const FmcCommand& command, std::string_view layer_name,
                          Extents& extents);

double ArcBulge(double sx, double ex, double cx, double sy, double ey, double cy);

}  // namespace korvane
