#include "aci_colours.h"

#include <array>

namespace korvane {
namespace {

constexpr std::uint32_t Rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b);
}

// Numbers 10 to 249: hue (number / 10 - 1) * 15 degrees; within each ten, the pairs go darker
// (brightest channel 255, 204, 153, 127, 76) and the odd one of a pair is the paler, its
// weakest channel half the brightest.
constexpr std::uint32_t HueShade(int aci) {
  constexpr int kBrightness[5] = {255, 204, 153, 127, 76};
  const int hue = (aci / 10 - 1) * 15;
  const int top = kBrightness[(aci % 10) / 2];
  const int low = aci % 2 == 1 ? top / 2 : 0;
  // Hue sectors of 60 degrees: the channel that rises or falls within a sector moves linearly
  // between low and top.
  const int sector = hue / 60;
  const int rising = low + (top - low) * (hue % 60) / 60;
  const int falling = low + (top - low) * (60 - hue % 60) / 60;
  switch (sector) {
    case 0:
      return Rgb(top, rising, low);
    case 1:
      return Rgb(falling, top, low);
    case 2:
      return Rgb(low, top, rising);
    case 3:
      return Rgb(low, falling, top);
    case 4:
      return Rgb(rising, low, top);
    default:
      return Rgb(top, low, falling);
  }
}

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  table[1] = Rgb(255, 0, 0);
  table[2] = Rgb(255, 255, 0);
  table[3] = Rgb(0, 255, 0);
  table[4] = Rgb(0, 255, 255);
  table[5] = Rgb(0, 0, 255);
  table[6] = Rgb(255, 0, 255);
  table[8] = Rgb(128, 128, 128);
  table[9] = Rgb(192, 192, 192);
  for (int aci = 10; aci <= 249; ++aci) table[aci] = HueShade(aci);
  constexpr int kGreys[6] = {51, 91, 132, 173, 214, 255};
  for (int i = 0; i < 6; ++i) table[250 + i] = Rgb(kGreys[i], kGreys[i], kGreys[i]);
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

std::optional<std::uint32_t> AciRgb(int aci) {
  if (aci < 1 || aci > 255 || aci == 7) return std::nullopt;
  return kTable[aci];
}

}  // namespace korvane
