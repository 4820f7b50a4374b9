#pragma once

#include <cstdint>

#include "extents.h"
#include "fmc_command.h"
#include "layer_table.h"
#include "result_code.h"

namespace korvane {

class TextWriter;

// What the second pass does with one command: a complete LINE, ARC or POINT becomes one entity
// unit (written to out, its points added to extents), contour and CAM commands go to the
// contour hook, everything else is passed over. Returns the unit's result: kConverted, or the
// entity's write-failure code; kConverted too when the command writes no unit.
ResultCode WriteCommandOutput(const FmcCommand& command, const LayerTable& table,
                              LayerIndexLookup& layers, TextWriter& out, Extents& extents);

// Whether WriteCommandOutput writes a unit for the command.
bool WritesUnit(const FmcCommand& command);

// For a command that writes a unit: what its unit adds to the extents, and the code
// WriteCommandOutput returns when the unit's writes fail; nothing is written.
void ExtendByUnit(const FmcCommand& command, Extents& extents);
ResultCode UnitFailureCode(const FmcCommand& command);

// Ends the current contour at the contour hook.
void ContourEndMark();

// Hook for contour elements; it writes nothing and changes no state.
void AddContourElement(std::int32_t kind, bool radius_mode, bool contour_end, double x, double y,
                       double cx, double cy, double r);

}  // namespace korvane
