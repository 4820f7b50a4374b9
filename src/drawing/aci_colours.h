#pragma once

#include <cstdint>
#include <optional>

namespace korvane {

// The colour a DXF colour number (ACI) stands for, as 0xRRGGBB. Numbers 1 to 6 are the primaries
// and mixes, 8 and 9 greys, 10 to 249 twenty-four hues in five shades each, 250 to 255 greys.
// Number 7 (white or black, whichever shows on the background), 0 (by block) and every number
// outside 1 to 255 have no colour of their own: nullopt, and a view draws them in its
// foreground colour.
std::optional<std::uint32_t> AciRgb(int aci);

}  // namespace korvane
