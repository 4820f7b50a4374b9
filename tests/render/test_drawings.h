#pragma once

#include <QImage>
#include <string>

#include "drawing/preview_drawing.h"

namespace korvane::testing {

// A red circle of radius 10 about (0, 0) on layer Kontur, and a green line from (-5, 0) to
// (5, 0) through its middle on layer Masse: in a square picture of side s the circle's top lies
// at (s / 2, 0.04 s) and the line's middle at (s / 2, s / 2).
PreviewDrawing CircleAndLine();

// DXF text of CircleAndLine, and a wide variant of twice the width (a yellow line from
// (-20, -10) to (20, -10) below it, colour 7 line above it).
std::string CircleAndLineDxf();
std::string WideDxf();

// Whether a pixel within `reach` of (x, y) has this colour (0xRRGGBB).
bool ColourNear(const QImage& image, int x, int y, std::uint32_t rgb, int reach = 1);

// What a command printed and left.
std::string RunTool(const std::string& command);

}  // namespace korvane::testing
