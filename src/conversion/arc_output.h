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

// What WriteArcEntity adds to the extents, and the code it returns when its writes fail, without
// writing: for a unit whose bytes are written elsewhere.
void ExtendByArcEntity(Extents& extents, const FmcCommand& command);
ResultCode ArcFailureCode(const FmcCommand& command);

double ArcBulge(double sx, double ex, double cx, double sy, double ey, double cy);

}  // namespace korvane
