#include "drawing_look.h"

#include <cmath>
#include <optional>

#include "drawing/aci_colours.h"

namespace korvane {
namespace {

constexpr std::uint32_t kDarkBackground = 0x212121;
constexpr std::uint32_t kWhite = 0xffffff;
constexpr std::uint32_t kBlack = 0x000000;
// The brightest a colour may be on white (relative luminance, 0 black to 1 white).
constexpr double kMostLuminanceOnWhite = 0.45;

double Channel(std::uint32_t rgb, int shift) { return ((rgb >> shift) & 0xff) / 255.0; }

}  // namespace

std::uint32_t BackgroundRgb(DrawingLook look) {
  return look == DrawingLook::Dark ? kDarkBackground : kWhite;
}

std::uint32_t PenRgb(int aci, DrawingLook look) {
  const std::optional<std::uint32_t> own = AciRgb(aci);
  if (look == DrawingLook::Dark) return own.value_or(kWhite);
  return own ? ReadableOnWhite(*own) : kBlack;
}

std::uint32_t ReadableOnWhite(std::uint32_t rgb) {
  const double r = Channel(rgb, 16), g = Channel(rgb, 8), b = Channel(rgb, 0);
  // Luminance of the channels as they are (no gamma): enough to tell pale from dark here.
  const double luminance = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  if (luminance <= kMostLuminanceOnWhite) return rgb;
  const double factor = kMostLuminanceOnWhite / luminance;
  auto scaled = [factor](double channel) {
    return static_cast<std::uint32_t>(std::lround(channel * factor * 255));
  };
  return scaled(r) << 16 | scaled(g) << 8 | scaled(b);
}

}  // namespace korvane
