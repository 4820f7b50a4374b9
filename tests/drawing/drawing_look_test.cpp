// The colours of the dark and the light look.
#include <gtest/gtest.h>

#include "drawing/drawing_look.h"

namespace korvane {
namespace {

double Luminance(std::uint32_t rgb) {
  return (0.2126 * (rgb >> 16 & 0xff) + 0.7152 * (rgb >> 8 & 0xff) + 0.0722 * (rgb & 0xff)) / 255;
}

TEST(DrawingLook, ForegroundAndBackground) {
  EXPECT_EQ(BackgroundRgb(DrawingLook::Dark), 0x212121u);
  EXPECT_EQ(BackgroundRgb(DrawingLook::Light), 0xffffffu);
  EXPECT_EQ(PenRgb(7, DrawingLook::Dark), 0xffffffu);
  EXPECT_EQ(PenRgb(7, DrawingLook::Light), 0x000000u);
  EXPECT_EQ(PenRgb(0, DrawingLook::Light), 0x000000u);
  EXPECT_EQ(PenRgb(2, DrawingLook::Dark), 0xffff00u);  // the preview's yellow
}

TEST(DrawingLook, PaleColoursDarkenedOnPaperOnly) {
  // Yellow, cyan and light grey vanish on white; red, blue and dark grey do not.
  for (int aci : {2, 4, 9, 254}) {
    SCOPED_TRACE(aci);
    const std::uint32_t on_paper = PenRgb(aci, DrawingLook::Light);
    EXPECT_NE(on_paper, PenRgb(aci, DrawingLook::Dark));
    EXPECT_LE(Luminance(on_paper), 0.46);
  }
  for (int aci : {1, 5, 250, 251}) {
    SCOPED_TRACE(aci);
    EXPECT_EQ(PenRgb(aci, DrawingLook::Light), PenRgb(aci, DrawingLook::Dark));
  }
  // The hue stays: yellow becomes a dark yellow, not a grey.
  const std::uint32_t yellow = ReadableOnWhite(0xffff00);
  EXPECT_EQ(yellow >> 16 & 0xff, yellow >> 8 & 0xff);
  EXPECT_EQ(yellow & 0xff, 0u);
}

}  // namespace
}  // namespace korvane
