#pragma once

#include <cstdint>

namespace korvane {

// The two looks of a picture: the preview's, the drawing on a dark field, and paper, the
// drawing on white with colour 7 black, as a print or a thumbnail wants it.
enum class DrawingLook { Dark, Light };

// Colours as 0xRRGGBB.
std::uint32_t BackgroundRgb(DrawingLook look);
// The colour a colour number (ACI) is drawn in: its own, or the look's foreground colour for 7,
// 0 and numbers without a colour; on the light look a colour too pale to read on white is
// darkened.
std::uint32_t PenRgb(int aci, DrawingLook look);

// The colour darkened, keeping its hue, until it shows on white as well as a middle grey does;
// darker colours stay as they are.
std::uint32_t ReadableOnWhite(std::uint32_t rgb);

}  // namespace korvane
