// PDF plots read back with poppler's tools: page size and orientation, the scale note, and a
// rendered page against the PNG.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "drawing/drawing_look.h"

#include "render/pdf_picture.h"
#include "render/png_picture.h"
#include "support/temp_folder.h"
#include "test_drawings.h"

namespace korvane {
namespace {

using testing::CircleAndLine;
using testing::ColourNear;
using testing::RunTool;
using testing::TempFolder;

// Shows both layers and returns the file's path. The name is fixed, so a second call in the same
// folder replaces the first plot: run the tool on one before writing the next. Callers put the
// path in single quotes for the shell.
std::string WritePdf(const TempFolder& folder, const PreviewDrawing& drawing,
                     const PictureOptions& options) {
  const std::string path = folder / "plot.pdf";
  const std::string bytes = RenderPdf(drawing, {true, true}, options);
  testing::WriteFileBytes(path, bytes);
  return path;
}

// Widens only the extents, from 20 x 20 to 40 x 20 units, without adding geometry. The page must
// therefore follow the extents and not the pieces drawn.
PreviewDrawing Wide() {
  PreviewDrawing drawing = CircleAndLine();
  drawing.extents.Add(30, 0);
  return drawing;
}

TEST(PdfPicture, PaperSizeAndOrientation) {
  struct Case {
    const char* name;
    PreviewDrawing drawing;
    Paper paper;
    std::string page_size;
  };
  // A4 is 210 x 297 mm, in points 595 x 842. A3 landscape is 420 x 297 mm, in points 1191 x 842.
  // Only a drawing wider than high turns the page; the square one keeps it upright.
  const Case cases[] = {
      {"square on A4: portrait", CircleAndLine(), Paper::A4, "595 x 842 pts (A4)"},
      {"wide on A4: landscape", Wide(), Paper::A4, "842 x 595 pts (A4)"},
      {"wide on A3: landscape", Wide(), Paper::A3, "1191 x 842 pts (A3)"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureOptions options;
    options.paper = c.paper;
    options.look = DrawingLook::Light;
    const std::string info = RunTool("pdfinfo '" + WritePdf(folder, c.drawing, options) + "'");
    // The blanks belong to pdfinfo's column layout and have to match exactly.
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       " + c.page_size), std::string::npos) << info;
  }
}

TEST(PdfPicture, FitPageIsTheDrawingAtItsScaleWithMargin) {
  TempFolder folder;
  PictureOptions options;
  options.paper = Paper::Fit;
  options.scale = 2;  // 40 x 20 units at 1:2 -> 20 x 10 mm, plus 10 mm on every side
  // At 72 points per 25.4 mm, 40 mm are 113.4 points and 30 mm are 85.04, so the page must measure
  // 113 x 85.
  const std::string info = RunTool("pdfinfo '" + WritePdf(folder, Wide(), options) + "'");
  // 40 x 30 mm in whole points.
  EXPECT_NE(info.find("Page size:       113 x 85 pts"), std::string::npos) << info;
}

TEST(PdfPicture, ScaleNotedOnlyWhenGiven) {
  TempFolder folder;
  PictureOptions options;
  options.look = DrawingLook::Light;
  // Looks for the word alone, so a note with any ratio would fail. The final "-" makes pdftotext
  // print to standard output.
  EXPECT_EQ(
      RunTool("pdftotext '" + WritePdf(folder, CircleAndLine(), options) + "' -").find("Maßstab"),
      std::string::npos);
  // Nothing else in the options changes, so the note can only come from the scale. Finding it with
  // pdftotext also shows that it is stored as text and not as outlines.
  options.scale = 50;
  const std::string text =
      RunTool("pdftotext '" + WritePdf(folder, CircleAndLine(), options) + "' -");
  EXPECT_NE(text.find("Maßstab 1:50"), std::string::npos) << text;
}

TEST(PdfPicture, RenderedPageMatchesThePngWhereLinesLie) {
  // A 20 x 20 drawing on a page made for it at 1:1 -> 40 x 40 mm (in whole points, a little
  // less); at 254 dpi (10 pixels per millimetre) the drawing fills all but the 100-pixel
  // margins, as the PNG of size 200 fills 8 to 192.
  TempFolder folder;
  PictureOptions options;
  options.paper = Paper::Fit;
  options.look = DrawingLook::Light;
  const std::string pdf = WritePdf(folder, CircleAndLine(), options);
  const std::string page = folder / "page";
  // 254 dpi are 10 pixels per millimetre. Antialiasing is off for text and vectors so that line
  // pixels keep their full colour, and -singlefile leaves the page number out of the name, giving
  // page.png.
  RunTool("pdftoppm -r 254 -aa no -aaVector no -png -singlefile '" + pdf + "' '" + page + "'");
  const QImage rendered(QString::fromStdString(page + ".png"));
  ASSERT_NEAR(rendered.width(), 400, 2);
  // The positions below use one side length for both axes, so the page must be exactly square.
  ASSERT_EQ(rendered.height(), rendered.width());
  const double side = rendered.width();
  // Derived from the real width, because whole points make the page slightly smaller than 400
  // pixels: a side of 399 gives (399 - 200) / 20 = 9.95 pixels per unit, not 10.
  const double pdf_scale = (side - 200) / 20;

  options.size = 200;
  const QImage png =
      QImage::fromData(QByteArray::fromStdString(RenderPng(CircleAndLine(), {true, true}, options)),
                       "PNG");

  struct Place {
    const char* name;
    double x, y;  // in the drawing
    std::uint32_t rgb;
  };
  // The light look darkens green so that it reads on white. Both pictures must show the same
  // darkened colour.
  const std::uint32_t green_on_paper = ReadableOnWhite(0x00ff00);
  const Place places[] = {
      {"circle top", 0, 10, 0xff0000},      {"circle left", -10, 0, 0xff0000},
      {"circle bottom", 0, -10, 0xff0000},  {"line middle", 0, 0, green_on_paper},
      {"line end", 4.9, 0, green_on_paper}, {"empty", 5, 5, 0xffffff}};
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    // Drawing coordinates start in the middle and y points up, so y is subtracted. The circle's
    // top (0, 10) falls on PNG row 100 - 92 = 8 and, with a side of 399, on PDF row 199.5 - 99.5 =
    // 100.
    const int pdf_x = static_cast<int>(std::lround(side / 2 + p.x * pdf_scale));
    const int pdf_y = static_cast<int>(std::lround(side / 2 - p.y * pdf_scale));
    const int png_x = static_cast<int>(std::lround(100 + p.x * 9.2));
    const int png_y = static_cast<int>(std::lround(100 - p.y * 9.2));
    // The empty place lies inside the circle, about 7 units from its centre, and must be exactly
    // paper white in both pictures. The mask removes the alpha byte that QImage's pixel() returns.
    if (p.rgb == 0xffffff) {
      EXPECT_EQ(png.pixel(png_x, png_y) & 0xffffff, p.rgb);
      EXPECT_EQ(rendered.pixel(pdf_x, pdf_y) & 0xffffff, p.rgb);
    } else {
      EXPECT_TRUE(ColourNear(png, png_x, png_y, p.rgb));
      EXPECT_TRUE(ColourNear(rendered, pdf_x, pdf_y, p.rgb, 2));
    }
  }
}

}  // namespace
}  // namespace korvane
