// Reading DXF text for the preview through dxflib: what becomes of each entity, its layer and its
// colour, and how far a broken text gets.
#include <gtest/gtest.h>

#include <string>

#include "drawing/dxf_preview_reader.h"

namespace korvane {
namespace {

// DXF text from group code and value pairs, with CR LF line ends as Korvane writes them.
std::string Dxf(std::initializer_list<std::pair<int, std::string>> pairs) {
  std::string text;
  // Each pair takes two lines, so {0, "EOF"} becomes "0", CR LF, "EOF", CR LF. Values are not
  // checked, which lets the tests build faulty entities.
  for (const auto& [code, value] : pairs) text += std::to_string(code) + "\r\n" + value + "\r\n";
  return text;
}

// Two layers, "Kontur" with colour 1 and "Aus" with the negative colour -3. This piece closes its
// own section, whereas kEntitiesStart leaves one open for kEnd to close, so an entity's text has
// to go between those two.
const std::string kLayers = Dxf({{0, "SECTION"},
                                 {2, "TABLES"},
                                 {0, "TABLE"},
                                 {2, "LAYER"},
                                 {0, "LAYER"},
                                 {2, "Kontur"},
                                 {70, "0"},
                                 {62, "1"},
                                 {6, "CONTINUOUS"},
                                 {0, "LAYER"},
                                 {2, "Aus"},
                                 {70, "0"},
                                 {62, "-3"},
                                 {6, "CONTINUOUS"},
                                 {0, "ENDTAB"},
                                 {0, "ENDSEC"}});
const std::string kEnd = Dxf({{0, "ENDSEC"}, {0, "EOF"}});
const std::string kEntitiesStart = Dxf({{0, "SECTION"}, {2, "ENTITIES"}});

// Finds the group for one layer and colour, or null when there is none. The pointer leads into the
// drawing and is valid as long as the drawing lives and its groups do not change.
const PenGroup* GroupOf(const PreviewDrawing& drawing, const std::string& layer, int aci) {
  for (const PenGroup& group : drawing.groups) {
    // A group stores its layer as an index into the drawing's layers. The name must match in
    // letter case too, so the "KONTUR" case below passes only if the entity joined the table's
    // "Kontur".
    if (drawing.layers[static_cast<std::size_t>(group.layer)].name == layer && group.aci == aci)
      return &group;
  }
  return nullptr;
}

TEST(PreviewReader, LayerTableColoursAndVisibility) {
  const PreviewReadResult read = ParsePreviewDrawing(kLayers + kEntitiesStart + kEnd);
  ASSERT_EQ(read.status, PreviewReadStatus::Ok);
  ASSERT_EQ(read.drawing.layers.size(), 2u);
  EXPECT_EQ(read.drawing.layers[0].name, "Kontur");
  EXPECT_EQ(read.drawing.layers[0].aci, 1);
  EXPECT_TRUE(read.drawing.layers[0].initially_visible);
  // A negative colour in the table switches the layer off.
  EXPECT_EQ(read.drawing.layers[1].aci, 3);
  EXPECT_FALSE(read.drawing.layers[1].initially_visible);
  // Layers alone have no size: without entities the extents stay empty.
  EXPECT_TRUE(read.drawing.extents.empty);
}

TEST(PreviewReader, EntityColoursResolvedAgainstTheirLayer) {
  struct Case {
    const char* name;
    std::string entity;
    std::string layer;
    int aci;
  };
  // An entity's own colour wins, so 5 stays 5, and without group code 62 the layer's colour 1
  // applies. The values 0, 7 and 300 all end as the foreground colour, as does a layer that the
  // table does not name, which is added under its own name.
  const Case cases[] = {
      {"own colour",
       Dxf({{0, "LINE"}, {8, "Kontur"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}, {62, "5"}}),
       "Kontur", 5},
      {"by layer", Dxf({{0, "LINE"}, {8, "Kontur"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}}),
       "Kontur", 1},
      {"by layer, name in other letter case",
       Dxf({{0, "LINE"}, {8, "KONTUR"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}}), "Kontur", 1},
      {"by block", Dxf({{0, "POINT"}, {8, "Kontur"}, {10, "0"}, {20, "0"}, {62, "0"}}), "Kontur",
       kForegroundAci},
      {"white", Dxf({{0, "POINT"}, {8, "Kontur"}, {10, "0"}, {20, "0"}, {62, "7"}}), "Kontur",
       kForegroundAci},
      {"out of range", Dxf({{0, "POINT"}, {8, "Kontur"}, {10, "0"}, {20, "0"}, {62, "300"}}),
       "Kontur", kForegroundAci},
      {"a layer not in the table",
       Dxf({{0, "CIRCLE"}, {8, "Neu"}, {10, "0"}, {20, "0"}, {40, "2"}}), "Neu", kForegroundAci},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PreviewReadResult read = ParsePreviewDrawing(kLayers + kEntitiesStart + c.entity + kEnd);
    ASSERT_EQ(read.status, PreviewReadStatus::Ok);
    EXPECT_EQ(read.drawing.entity_count, 1);
    // With a single entity there must be a single group, so a second one under a wrong layer or
    // colour would fail here.
    ASSERT_EQ(read.drawing.groups.size(), 1u);
    EXPECT_NE(GroupOf(read.drawing, c.layer, c.aci), nullptr);
  }
}

TEST(PreviewReader, PolylinesBecomeStraightAndBulgedPieces) {
  struct Case {
    const char* name;
    std::string entity;
    std::size_t segments, arcs;
    double min_y;
  };
  // A bulge is the tangent of a quarter of the arc's angle, positive for counter-clockwise, so 1
  // is a half circle. From (0, 0) to (10, 0) it has its centre at (5, 0) and radius 5 and runs
  // below the axis to y = -5, the min_y expected in the first three cases.
  const std::string vertex_a = Dxf({{0, "VERTEX"}, {8, "Kontur"}, {10, "0"}, {20, "0"}, {42, "1"}});
  const std::string vertex_b = Dxf({{0, "VERTEX"}, {8, "Kontur"}, {10, "10"}, {20, "0"}});
  // This bulge belongs to the piece after the vertex, so it counts only when the polyline is
  // closed. The clockwise half circle back to (0, 0) has its centre at (5, 5) and radius 7.07, and
  // reaches down to about y = -2.07, which leaves min_y at -5.
  const std::string vertex_c =
      Dxf({{0, "VERTEX"}, {8, "Kontur"}, {10, "10"}, {20, "10"}, {42, "-1"}});
  const std::string seqend = Dxf({{0, "SEQEND"}, {8, "Kontur"}});
  // Open, the three vertices give one arc and one line; closing adds a second arc. The light
  // polyline's two half circles make a full circle without segments. A single vertex gives no
  // piece, yet it counts as an entity and sets the extents to its own y = 0.
  const Case cases[] = {
      {"open: arc and line",
       Dxf({{0, "POLYLINE"}, {8, "Kontur"}, {66, "1"}, {70, "0"}}) + vertex_a + vertex_b +
           vertex_c + seqend,
       1, 1, -5},
      {"closed: the last vertex's bulge closes it",
       Dxf({{0, "POLYLINE"}, {8, "Kontur"}, {66, "1"}, {70, "1"}}) + vertex_a + vertex_b +
           vertex_c + seqend,
       1, 2, -5},
      {"light polyline",
       Dxf({{0, "LWPOLYLINE"},
            {8, "Kontur"},
            {90, "2"},
            {70, "1"},
            {10, "0"},
            {20, "0"},
            {42, "1"},
            {10, "10"},
            {20, "0"},
            {42, "1"}}),
       0, 2, -5},
      {"one vertex",
       Dxf({{0, "POLYLINE"}, {8, "Kontur"}, {66, "1"}, {70, "0"}}) + vertex_b + seqend, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PreviewReadResult read = ParsePreviewDrawing(kLayers + kEntitiesStart + c.entity + kEnd);
    ASSERT_EQ(read.status, PreviewReadStatus::Ok);
    EXPECT_EQ(read.drawing.entity_count, 1);
    ASSERT_EQ(read.drawing.groups.size(), 1u);
    EXPECT_EQ(read.drawing.groups[0].segments.size(), c.segments);
    EXPECT_EQ(read.drawing.groups[0].arcs.size(), c.arcs);
    EXPECT_FALSE(read.drawing.extents.empty);
    EXPECT_NEAR(read.drawing.extents.min_y, c.min_y, 1e-9);
  }
}

TEST(PreviewReader, EntitiesOfBlocksAreNotDrawnAndArcsTurnCounterClockwise) {
  // The block's line lies far out at 500 to 600, so drawing it by mistake would change both the
  // entity count and the extents.
  const std::string blocks = Dxf({{0, "SECTION"},
                                  {2, "BLOCKS"},
                                  {0, "BLOCK"},
                                  {8, "0"},
                                  {2, "B"},
                                  {70, "0"},
                                  {10, "0"},
                                  {20, "0"},
                                  {0, "LINE"},
                                  {8, "0"},
                                  {10, "500"},
                                  {20, "500"},
                                  {11, "600"},
                                  {21, "600"},
                                  {0, "ENDBLK"},
                                  {0, "ENDSEC"}});
  // The arc runs from 350 to 10 degrees, across zero: 10 - 350 + 360 gives a sweep of 20 degrees,
  // which the drawing holds in radians.
  const std::string arc =
      Dxf({{0, "ARC"}, {8, "Kontur"}, {10, "0"}, {20, "0"}, {40, "10"}, {50, "350"}, {51, "10"}});
  const PreviewReadResult read =
      ParsePreviewDrawing(kLayers + blocks + kEntitiesStart + arc + kEnd);
  ASSERT_EQ(read.status, PreviewReadStatus::Ok);
  EXPECT_EQ(read.drawing.entity_count, 1);
  ASSERT_EQ(read.drawing.groups.size(), 1u);
  ASSERT_EQ(read.drawing.groups[0].arcs.size(), 1u);
  EXPECT_NEAR(read.drawing.groups[0].arcs[0].sweep, 20 * 3.14159265358979 / 180, 1e-9);
  // Across the positive x axis only: the box reaches x = 10, never x = -10.
  EXPECT_NEAR(read.drawing.extents.max_x, 10, 1e-9);
  // The arc's ends lie at x = 10 * cos(10°), about 9.85, so the left edge of the box must stay
  // above 9. A box around the full circle would start at -10.
  EXPECT_GT(read.drawing.extents.min_x, 9);
}

TEST(PreviewReader, HowFarABrokenTextGets) {
  struct Case {
    const char* name;
    std::string text;
    PreviewReadStatus status;
    int entities;
  };
  // Two of these in a row give one complete entity when the text ends early. Half of its 48
  // characters is 24, which cuts the second line just after group code 10, before the value.
  const std::string line =
      Dxf({{0, "LINE"}, {8, "Kontur"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
  // The order matters for the last two cases, since the negative count has to be read straight
  // after the refused one. Unreadable numbers such as "abc" do not fail the read: the line still
  // counts and the status stays Ok.
  const Case cases[] = {
      {"empty", "", PreviewReadStatus::NotDxf, 0},
      {"plain text", "Teil 4711\nKontur\n", PreviewReadStatus::NotDxf, 0},
      {"numbers only", "0\r\n1\r\n2\r\n", PreviewReadStatus::NotDxf, 0},
      // An entity is complete when the next one begins: the last one of a cut text is lost.
      {"no end mark", kLayers + kEntitiesStart + line + line, PreviewReadStatus::Incomplete, 1},
      {"cut inside an entity", kLayers + kEntitiesStart + line + line.substr(0, line.size() / 2),
       PreviewReadStatus::Incomplete, 1},
      {"a value that is no number",
       kEntitiesStart + Dxf({{0, "LINE"}, {10, "abc"}, {20, "1e999"}, {11, "1"}, {21, "1"}}) + kEnd,
       PreviewReadStatus::Ok, 1},
      // Refused before the library would ask for the memory.
      {"a vertex count beyond the limit",
       kEntitiesStart + Dxf({{0, "LWPOLYLINE"}, {90, "2000000000"}, {10, "0"}, {20, "0"}}) + kEnd,
       PreviewReadStatus::TooLarge, 0},
      // Read right after a refused text: nothing of the text before may be left over.
      {"a negative vertex count",
       kEntitiesStart + Dxf({{0, "LWPOLYLINE"}, {90, "-5"}, {10, "0"}, {20, "0"}}) + kEnd,
       PreviewReadStatus::Ok, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PreviewReadResult read = ParsePreviewDrawing(c.text);
    EXPECT_EQ(read.status, c.status);
    // The count is checked for failed reads too: an incomplete text keeps the entities finished
    // before the cut, while a refused one has none.
    EXPECT_EQ(read.drawing.entity_count, c.entities);
  }
}

TEST(PreviewReader, MessagesNameTheFile) {
  // Success gives an empty text. The failures put the path on a line of its own, exactly as it was
  // passed in.
  EXPECT_EQ(PreviewReadMessage(PreviewReadStatus::Ok, "/a/b.dxf"), "");
  EXPECT_EQ(PreviewReadMessage(PreviewReadStatus::CannotOpen, "/a/b.dxf"),
            "Die Datei\n/a/b.dxf\nkann nicht gelesen werden.");
  EXPECT_EQ(PreviewReadMessage(PreviewReadStatus::NotDxf, "/a/b.dxf"),
            "Die Datei\n/a/b.dxf\nenthält keine DXF-Zeichnung.");
  EXPECT_EQ(PreviewReadMessage(PreviewReadStatus::ReaderFailed, "/a/b.dxf"),
            "Die Datei\n/a/b.dxf\nkann nicht als DXF-Zeichnung gelesen werden.");
}

}  // namespace
}  // namespace korvane
