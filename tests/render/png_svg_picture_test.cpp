// PNG and SVG pictures: the pixels where the geometry lies, the layers shown, both looks, and
// the SVG's structure.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <regex>

#include "drawing/drawing_look.h"
#include "render/png_picture.h"
#include "render/svg_picture.h"
#include "test_drawings.h"

namespace korvane {
namespace {

using testing::CircleAndLine;
using testing::ColourNear;

constexpr std::uint32_t kRed = 0xff0000;
constexpr std::uint32_t kGreen = 0x00ff00;

// The format is named so that Qt does not guess it from the data. Bytes that cannot be decoded
// give a null image, which then fails the size checks.
QImage Decode(const std::string& bytes, const char* format) {
  return QImage::fromData(QByteArray::fromStdString(bytes), format);
}

QImage DrawSvg(const std::string& svg, int width, int height) {
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  QImage image(width, height, QImage::Format_RGB32);
  // Magenta marks what the SVG leaves unpainted, so a test of the background passes only if the
  // SVG paints its own.
  image.fill(Qt::magenta);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

// Moves on by one character after each hit, so overlapping hits count too: "aa" is found twice in
// "aaa".
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

TEST(PngPicture, GeometryWhereItLiesInBothLooks) {
  const PreviewDrawing drawing = CircleAndLine();
  PictureOptions options;
  options.size = 200;
  // The look is left at its default, which the background check below expects to be dark. The 20
  // units fill 184 of the 200 pixels, 9.2 per unit, so a radius of 10 reaches from pixel 8 to 192.
  const QImage dark = Decode(RenderPng(drawing, {true, true}, options), "PNG");
  ASSERT_EQ(dark.size(), QSize(200, 200));
  EXPECT_TRUE(ColourNear(dark, 100, 8, kRed)) << "the circle's top";
  EXPECT_TRUE(ColourNear(dark, 192, 100, kRed)) << "the circle's right";
  EXPECT_TRUE(ColourNear(dark, 100, 100, kGreen)) << "the line's middle";
  // Pixel (50, 50) is about 71 pixels from the middle, inside the circle of radius 92 and away
  // from the line.
  EXPECT_EQ(dark.pixel(50, 50) & 0xffffff, BackgroundRgb(DrawingLook::Dark));

  options.look = DrawingLook::Light;
  const QImage light = Decode(RenderPng(drawing, {true, true}, options), "PNG");
  EXPECT_EQ(light.pixel(0, 0) & 0xffffff, 0xffffffu);
  EXPECT_TRUE(ColourNear(light, 100, 8, kRed)) << "red reads on white as it is";
  EXPECT_TRUE(ColourNear(light, 100, 100, ReadableOnWhite(kGreen))) << "green darkened";
  // Guards the check above: plain green must not pass for the darkened one.
  EXPECT_FALSE(ColourNear(light, 100, 100, kGreen));
}

TEST(PngPicture, HiddenLayerIsAbsent) {
  PictureOptions options;
  options.size = 200;
  // The flags follow the order of the layers, and the second one hides the green line. The circle
  // is still checked, so an empty picture would not pass.
  const QImage image = Decode(RenderPng(CircleAndLine(), {true, false}, options), "PNG");
  EXPECT_TRUE(ColourNear(image, 100, 8, kRed));
  EXPECT_FALSE(ColourNear(image, 100, 100, kGreen, 3));
}

TEST(PngPicture, LongestSideAndProportions) {
  PreviewDrawing wide = CircleAndLine();
  wide.extents.Add(30, 0);  // 40 wide, 20 high
  PictureOptions options;
  options.size = 128;
  // The longest side gets the given size and the other follows the proportions: 128 * 20 / 40 =
  // 64.
  EXPECT_EQ(Decode(RenderPng(wide, {}, options), "PNG").size(), QSize(128, 64));
  PreviewDrawing flat;
  flat.groups.push_back({});
  flat.groups[0].segments.push_back({0, 0, 100, 0});
  // The extents are set by hand, since pushing a segment into a group does not update them.
  flat.extents.Add(0, 0);
  flat.extents.Add(100, 0);
  // A drawing without height still gets a picture a sixteenth as high as wide.
  EXPECT_EQ(Decode(RenderPng(flat, {}, options), "PNG").size(), QSize(128, 8));
}

TEST(SvgPicture, PathPerPieceGroupPerLayerArcsAsArcs) {
  PreviewDrawing drawing = CircleAndLine();
  PenGroup more;
  // Shares layer 0 with the circle but has its own colour, so it is a pen group of its own. The
  // SVG must still put both under one layer element, which is why two are counted below.
  more.layer = 0;
  more.aci = 5;
  more.arcs.push_back({0, 0, 5, 0, 1.5});  // a quarter-ish arc, counter-clockwise
  more.points.push_back({2, 2});
  drawing.groups.push_back(more);
  PictureOptions options;
  options.size = 200;
  // At 9.2 pixels per unit around (100, 100), the arc's radius 5 becomes 46 and its start at angle
  // 0 becomes x = 146. The circle is expected as two halves because an SVG arc whose ends coincide
  // draws nothing.
  const std::string svg = RenderSvg(drawing, {true, true}, options);

  EXPECT_EQ(Count(svg, "<path "), 4);  // circle, line, arc, point
  EXPECT_EQ(Count(svg, "<g data-layer="), 2);
  EXPECT_NE(svg.find("<g data-layer=\"Kontur\""), std::string::npos);
  EXPECT_NE(svg.find("<g data-layer=\"Masse\""), std::string::npos);
  // The circle: two half arcs from its right-most point (192, 100), round again to it.
  EXPECT_NE(svg.find("d=\"M192 100 A92 92 0 0 0 8 100 A92 92 0 0 0 192 100\""), std::string::npos)
      << svg;
  // The arc: one arc piece, counter-clockwise on screen (sweep flag 0), radius 46.
  EXPECT_TRUE(std::regex_search(svg, std::regex("d=\"M146 100 A46 46 0 0 0 [0-9.]+ [0-9.]+\"")))
      << svg;
  EXPECT_NE(svg.find("stroke=\"#ff0000\""), std::string::npos);
  EXPECT_NE(svg.find("stroke=\"#0000ff\""), std::string::npos);

  // A hidden layer must be left out of the text altogether, name included, not just made
  // invisible.
  const std::string without_masse = RenderSvg(drawing, {true, false}, options);
  EXPECT_EQ(Count(without_masse, "<g data-layer="), 1);
  EXPECT_EQ(without_masse.find("Masse"), std::string::npos);
}

TEST(SvgPicture, DrawsWhereThePngDraws) {
  PictureOptions options;
  options.size = 200;
  const QImage image = DrawSvg(RenderSvg(CircleAndLine(), {true, true}, options), 200, 200);
  EXPECT_EQ(image.pixel(50, 50) & 0xffffff, BackgroundRgb(DrawingLook::Dark));
  // Qt SVG draws with antialiasing: a line between two pixel rows tints both, half red on the
  // dark field.
  auto reddish = [&](int x, int y) {
    // Looks one row above and below as well, since either may hold the stronger tint. Half red
    // over the dark field 0x212121 is about (144, 16, 16): 144 is above 120 and above 16 + 80 =
    // 96, so it counts.
    for (int dy = -1; dy <= 1; ++dy) {
      const QColor c = image.pixelColor(x, y + dy);
      if (c.red() > 120 && c.red() > c.green() + 80 && c.red() > c.blue() + 80) return true;
    }
    return false;
  };
  EXPECT_TRUE(reddish(100, 8));
  EXPECT_TRUE(reddish(100, 192));
  // The line's middle is green, so this fails if colours are mixed up or if the check accepts just
  // anything drawn.
  EXPECT_FALSE(reddish(100, 100));
}

TEST(SvgPicture, LayerNamesAreEscapedAndValidUtf8) {
  PreviewDrawing drawing = CircleAndLine();
  drawing.layers[0].name = "A&B<\"M\xe4\xdf\">";  // Latin-1 umlauts, as 8-bit files hold them
  drawing.layers[1].name = "Ma\xc3\x9f";          // already UTF-8
  // The Latin-1 bytes e4 and df must turn into c3 a4 and c3 9f. The second name is valid UTF-8
  // already and must pass unchanged, not be encoded a second time.
  const std::string svg = RenderSvg(drawing, {true, true}, PictureOptions{});
  EXPECT_NE(svg.find("data-layer=\"A&amp;B&lt;&quot;M\xc3\xa4\xc3\x9f&quot;&gt;\""),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("data-layer=\"Ma\xc3\x9f\""), std::string::npos);
  // The text comparisons would miss a broken document, so Qt's parser has to accept the whole SVG
  // too.
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  EXPECT_TRUE(renderer.isValid());
}

}  // namespace
}  // namespace korvane
