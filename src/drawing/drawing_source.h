#pragma once

#include <string>

#include "drawing/dxf_preview_reader.h"
#include "drawing/preview_drawing.h"

namespace korvane {

// A drawing read from a source file, or why there is none.
struct DrawingSource {
  bool ok = false;
  std::string reason;  // what went wrong, when not ok
  PreviewDrawing drawing;
};

// Whether a path names an FMC file (its name ends in ".fmc" in any letter case); every other
// file is read as DXF.
bool IsFmcSource(const std::string& path);

// Reads a DXF file, or converts an FMC file in memory and reads the DXF text that gives; no
// file is written. A source that is missing, no regular file, beyond the limits, not a
// drawing, incomplete or failing its conversion gives no drawing.
DrawingSource LoadDrawingSource(const std::string& path, const DrawingLimits& limits = {});

}  // namespace korvane
