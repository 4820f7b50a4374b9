// The caps that keep a hostile DXF file from taking unbounded time or memory, and the rule
// that keeps coordinates within plain numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drawing/dxf_preview_reader.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

// Writes the DXF pair layout: the group code on one line, its value on the next. Values are
// strings, so a test can pass number texts such as "1e999" unchanged.
std::string Dxf(std::initializer_list<std::pair<int, std::string>> pairs) {
  std::string text;
  for (const auto& [code, value] : pairs) text += std::to_string(code) + "\n" + value + "\n";
  return text;
}

// Codes 10 and 20 carry the start point, 11 and 21 the end point.
std::string Line(const std::string& x1, const std::string& y1, const std::string& x2,
                 const std::string& y2) {
  return Dxf({{0, "LINE"}, {8, "0"}, {10, x1}, {20, y1}, {11, x2}, {21, y2}});
}

// Wraps the entities in the one section these tests need; there is no header or table section.
std::string Document(const std::string& entities) {
  return Dxf({{0, "SECTION"}, {2, "ENTITIES"}}) + entities + Dxf({{0, "ENDSEC"}, {0, "EOF"}});
}

std::string Lines(int count) {
  std::string entities;
  // Line i runs from (0, i) to (1, i), so no two lines are alike.
  for (int i = 0; i < count; ++i) entities += Line("0", std::to_string(i), "1", std::to_string(i));
  return entities;
}

TEST(DrawingLimits, EntityCapStopsTheRead) {
  DrawingLimits limits;
  limits.max_entities = 4;
  // The cap itself is still allowed: four lines pass with a cap of 4, and the fifth is what turns
  // the result into TooLarge.
  EXPECT_EQ(ParsePreviewDrawing(Document(Lines(4)), 1, limits).status, PreviewReadStatus::Ok);
  const PreviewReadResult over = ParsePreviewDrawing(Document(Lines(5)), 1, limits);
  EXPECT_EQ(over.status, PreviewReadStatus::TooLarge);
  EXPECT_EQ(over.drawing.entity_count, 0) << "nothing of a drawing beyond the cap is kept";
}

TEST(DrawingLimits, PolylineVerticesCountTowardsTheCap) {
  std::string polyline = Dxf({{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "0"}});
  for (int i = 0; i < 10; ++i) {
    polyline += Dxf({{0, "VERTEX"}, {8, "0"}, {10, std::to_string(i)}, {20, "0"}});
  }
  polyline += Dxf({{0, "SEQEND"}});
  DrawingLimits limits;
  // Ten vertices and the polyline itself make 11, so a cap of 10 refuses it and 11 lets it
  // through. SEQEND adds nothing to the count.
  limits.max_entities = 10;
  EXPECT_EQ(ParsePreviewDrawing(Document(polyline), 1, limits).status, PreviewReadStatus::TooLarge);
  limits.max_entities = 11;
  EXPECT_EQ(ParsePreviewDrawing(Document(polyline), 1, limits).status, PreviewReadStatus::Ok);
}

// A count the library would allocate room for at once is refused before it is taken.
TEST(DrawingLimits, HugeCountsRefusedBeforeTheLibraryAllocates) {
  struct Case {
    const char* name;
    std::string entity;
  };
  // The entities merely announce their counts, through codes 90, 72, 73 and 76, and carry hardly
  // any data. The light polyline names two billion vertices and supplies one, so a check that
  // counted vertices as they arrive would come too late.
  const Case cases[] = {
      {"light polyline vertices",
       Dxf({{0, "LWPOLYLINE"}, {8, "0"}, {90, "2000000000"}, {70, "0"}, {10, "0"}, {20, "0"}})},
      {"spline knots", Dxf({{0, "SPLINE"}, {8, "0"}, {70, "8"}, {71, "3"}, {72, "1500000000"}})},
      {"spline control points",
       Dxf({{0, "SPLINE"}, {8, "0"}, {70, "8"}, {71, "3"}, {73, "1500000000"}})},
      {"leader vertices", Dxf({{0, "LEADER"}, {8, "0"}, {76, "1500000000"}})},
  };
  DrawingLimits limits;
  limits.max_entities = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParsePreviewDrawing(Document(c.entity), 1, limits).status,
              PreviewReadStatus::TooLarge);
  }
  // A count within the limit is read as before.
  const std::string four = Dxf({{0, "LWPOLYLINE"},
                                {8, "0"},
                                {90, "4"},
                                {70, "1"},
                                {10, "0"},
                                {20, "0"},
                                {10, "1"},
                                {20, "0"},
                                {10, "1"},
                                {20, "1"},
                                {10, "0"},
                                {20, "1"}});
  const PreviewReadResult read = ParsePreviewDrawing(Document(four), 1, limits);
  ASSERT_EQ(read.status, PreviewReadStatus::Ok);
  ASSERT_EQ(read.drawing.groups.size(), 1u);
  // Code 70 with value 1 closes the polyline: three segments join the four vertices and the fourth
  // leads back to the first.
  EXPECT_EQ(read.drawing.groups[0].segments.size(), 4u);
}

TEST(DrawingLimits, CapHoldsForTheWholeTextWhenSeveralReadersShareIt) {
  const std::string text = Document(Lines(400));
  DrawingLimits limits;
  limits.max_entities = 399;
  // Each of four parts stays far below the cap; together they pass it.
  EXPECT_EQ(ParsePreviewDrawing(text, 4, limits).status, PreviewReadStatus::TooLarge);
  // Exactly at the cap the text must pass, which shows that splitting it among four readers counts
  // no line twice.
  limits.max_entities = 400;
  EXPECT_EQ(ParsePreviewDrawing(text, 4, limits).status, PreviewReadStatus::Ok);
}

TEST(DrawingLimits, ByteCapOnTextAndOnFile) {
  const std::string text = Document(Lines(3));
  DrawingLimits limits;
  // One byte short of the text. Further down the cap equals its size, which is still allowed, so
  // the limit is inclusive as it is for entities.
  limits.max_bytes = text.size() - 1;
  EXPECT_EQ(ParsePreviewDrawing(text, 1, limits).status, PreviewReadStatus::TooLarge);

  testing::TempFolder folder;
  const std::string path = folder / "gross.dxf";
  testing::WriteFileBytes(path, text);
  // Takes the same limit as the text version, here applied to the file's size.
  EXPECT_EQ(ReadPreviewDrawing(path, limits).status, PreviewReadStatus::TooLarge);
  limits.max_bytes = text.size();
  EXPECT_EQ(ReadPreviewDrawing(path, limits).status, PreviewReadStatus::Ok);
}

TEST(DrawingLimits, OnlyRegularFilesAreRead) {
  testing::TempFolder folder;
  // A folder exists but is no regular file; it gives the same status as a name that is missing.
  EXPECT_EQ(ReadPreviewDrawing(folder.path().string()).status, PreviewReadStatus::CannotOpen);
  EXPECT_EQ(ReadPreviewDrawing(folder / "fehlt.dxf").status, PreviewReadStatus::CannotOpen);
}

// dxflib reads a number too large for a double as infinite or the largest double; either is
// beyond the limit.
TEST(DrawingLimits, EntitiesBeyondPlainNumbersAreLeftOut) {
  struct Case {
    const char* name;
    std::string entity;
  };
  // The limit covers more than coordinates: a radius, an arc angle or a bulge that overflows also
  // removes its entity. A single bad vertex takes the whole polyline with it, counted as one
  // dropped entity. The case of 1.1e12 sits just above the limit of 1e12.
  const Case cases[] = {
      {"overflowing end point", Line("0", "0", "1e999", "1")},
      {"overflowing negative start", Line("-1e999", "0", "1", "1")},
      {"absurd coordinate", Line("0", "0", "1e300", "1")},
      {"just beyond the limit", Line("0", "0", "1.1e12", "1")},
      {"overflowing radius", Dxf({{0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1e999"}})},
      {"overflowing arc angle",
       Dxf({{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "1e999"}, {51, "90"}})},
      {"absurd point", Dxf({{0, "POINT"}, {8, "0"}, {10, "-1e200"}, {20, "0"}})},
      {"one absurd vertex of a polyline", Dxf({{0, "POLYLINE"},
                                               {8, "0"},
                                               {66, "1"},
                                               {70, "0"},
                                               {0, "VERTEX"},
                                               {8, "0"},
                                               {10, "0"},
                                               {20, "0"},
                                               {0, "VERTEX"},
                                               {8, "0"},
                                               {10, "1e999"},
                                               {20, "5"},
                                               {0, "SEQEND"}})},
      {"overflowing bulge", Dxf({{0, "POLYLINE"},
                                 {8, "0"},
                                 {66, "1"},
                                 {70, "0"},
                                 {0, "VERTEX"},
                                 {8, "0"},
                                 {10, "0"},
                                 {20, "0"},
                                 {42, "1e999"},
                                 {0, "VERTEX"},
                                 {8, "0"},
                                 {10, "3"},
                                 {20, "5"},
                                 {0, "SEQEND"}})},
  };
  const std::string good = Line("-2", "-3", "4", "5");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PreviewReadResult read = ParsePreviewDrawing(Document(good + c.entity), 1);
    // A dropped entity is no error: the read still succeeds, and the count below is the sign that
    // something was left out.
    ASSERT_EQ(read.status, PreviewReadStatus::Ok);
    EXPECT_EQ(read.drawing.dropped_entities, 1);
    // The extents are the good line's alone.
    EXPECT_EQ(read.drawing.extents.min_x, -2);
    EXPECT_EQ(read.drawing.extents.min_y, -3);
    EXPECT_EQ(read.drawing.extents.max_x, 4);
    EXPECT_EQ(read.drawing.extents.max_y, 5);
  }
}

TEST(DrawingLimits, NotANumberTextGivesNoNonFiniteValue) {
  // The test does not fix how such a text is read, as a number or as a reason to drop the line. It
  // demands just that the extents stay finite and small.
  for (const char* text : {"nan", "NaN", "inf", "-inf", "infinity"}) {
    SCOPED_TRACE(text);
    const PreviewReadResult read =
        ParsePreviewDrawing(Document(Line(text, "2", "3", text) + Line("7", "8", "9", "10")), 1);
    ASSERT_EQ(read.status, PreviewReadStatus::Ok);
    const DrawingBox& box = read.drawing.extents;
    EXPECT_TRUE(std::isfinite(box.min_x) && std::isfinite(box.max_x) && std::isfinite(box.min_y) &&
                std::isfinite(box.max_y));
    // The largest ordinary x is 9. If the first line were dropped, the sum would be 7 + 9 = 16; if
    // its text were read as 0, it would be 9. Both stay below 20.
    EXPECT_LE(std::fabs(box.min_x) + std::fabs(box.max_x), 20);
  }
}

TEST(DrawingLimits, CoordinatesUpToTheLimitStay) {
  // Both ends lie exactly on the limit, which still counts as inside, so the width is 1e12 + 1e12.
  const PreviewReadResult read = ParsePreviewDrawing(Document(Line("-1e12", "0", "1e12", "1")), 1);
  ASSERT_EQ(read.status, PreviewReadStatus::Ok);
  EXPECT_EQ(read.drawing.dropped_entities, 0);
  EXPECT_EQ(read.drawing.extents.Width(), 2e12);
}

}  // namespace
}  // namespace korvane
