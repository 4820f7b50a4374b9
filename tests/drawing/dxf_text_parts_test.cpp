// Reading a large DXF text with several readers at once: where the text is cut, and that the
// drawing is the one a single reader builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "drawing/dxf_preview_reader.h"
#include "drawing/dxf_text_parts.h"

namespace korvane {
namespace {

// Builds DXF texts from code and value lines and compares how they are cut and read. MixedDrawing
// makes a repeatable drawing, CutDxfText is asked where it would divide it, and
// ParsePreviewDrawing reads it with one reader and with several. ExpectSameDrawing then holds the
// results against each other. The single reader is the yardstick, so these tests prove agreement
// between the two ways of reading, not that the geometry itself is right.
std::string Pair(const std::string& code, const std::string& value) {
  return code + "\r\n" + value + "\r\n";
}

// A drawing as Korvane writes it, with every kind of entity it writes, some on layers that are
// not in the table, in turns of colours; polylines with many vertices make the cuts' job hard.
std::string MixedDrawing(int entities) {
  std::string text =
      Pair("999", "Test") + Pair("0", "SECTION") + Pair("2", "HEADER") + Pair("0", "ENDSEC");
  // The codes up to here have no padding while most later ones are padded to three columns, so a
  // text contains both spellings of the same code.
  text += Pair("0", "SECTION") + Pair("2", "TABLES") + Pair("0", "TABLE") + Pair("2", "LAYER");
  for (const char* layer : {"0", "KONTUR", "BOHRUNG"}) {
    text += Pair("  0", "LAYER") + Pair("  2", layer) + Pair(" 70", "     0") + Pair(" 62", "3") +
            Pair("  6", "CONTINUOUS");
  }
  text += Pair("  0", "ENDTAB") + Pair("  0", "ENDSEC") + Pair("  0", "SECTION") +
          Pair("2", "ENTITIES");
  // A fixed seed gives the same text on each run of a build, so a failing cut can be reproduced.
  unsigned seed = 12345;
  const auto next = [&seed](int n) {
    // Unsigned arithmetic wraps without undefined behaviour. The upper half is used because the
    // low bits of such a generator repeat quickly. n must be positive, and the result is 0 to n -
    // 1: the first step gives 3554416254, its upper half is 54236, and modulo 4 that is 0, so the
    // first entity lies on KONTUR.
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
  };
  // "Neu" has no entry in the table and "kontur" differs from one only in letter case. Several
  // readers can meet such names independently and must still end up with the layer list of one
  // reader.
  const char* layers[] = {"KONTUR", "BOHRUNG", "Neu", "kontur"};
  for (int i = 0; i < entities; ++i) {
    const std::string layer = layers[next(4)];
    // About a third of the entities get 256, the DXF number for "colour of the layer"; the others
    // get 1 to 255.
    const std::string colour = std::to_string(next(3) == 0 ? 256 : next(255) + 1);
    const std::string x = std::to_string(next(1000)), y = std::to_string(next(1000));
    switch (next(4)) {
      case 0:
        text += Pair("  0", "LINE") + Pair("  8", layer) + Pair(" 10", x) + Pair(" 20", y) +
                Pair(" 11", y) + Pair(" 21", x) + Pair(" 62", colour);
        break;
      case 1:
        text += Pair("  0", "POINT") + Pair("  8", layer) + Pair(" 10", x) + Pair(" 20", y) +
                Pair(" 62", colour);
        break;
      case 2:
        text += Pair("  0", "CIRCLE") + Pair("  8", layer) + Pair(" 10", x) + Pair(" 20", y) +
                Pair(" 40", "7.5") + Pair(" 62", colour);
        break;
      default: {
        text += Pair("  0", "POLYLINE") + Pair("  8", layer) + Pair(" 66", "1") +
                Pair(" 70", std::to_string(next(2))) + Pair(" 62", colour);
        // Between 2 and 31 vertices, so a position chosen by size alone can easily fall inside a
        // polyline.
        const int vertices = 2 + next(30);
        for (int v = 0; v < vertices; ++v) {
          // Each vertex begins with code 0 just as an entity does. A cut here would separate the
          // vertex from its POLYLINE, so code 0 alone does not mark a place to cut. The bulge
          // makes the following piece straight or a clockwise arc.
          text +=
              Pair("  0", "VERTEX") + Pair("  8", layer) + Pair(" 10", std::to_string(next(1000))) +
              Pair(" 20", std::to_string(next(1000))) + Pair(" 42", next(2) == 0 ? "0" : "-0.5");
        }
        text += Pair("  0", "SEQEND") + Pair("  8", layer);
      }
    }
  }
  return text + Pair("  0", "ENDSEC") + Pair("  0", "EOF");
}

// The ASSERT lines leave only this function, not the calling test. They must stand before the
// loops, which index b with the sizes of a.
void ExpectSameDrawing(const PreviewDrawing& a, const PreviewDrawing& b) {
  ASSERT_EQ(a.layers.size(), b.layers.size());
  for (std::size_t i = 0; i < a.layers.size(); ++i) {
    EXPECT_EQ(a.layers[i].name, b.layers[i].name);
    EXPECT_EQ(a.layers[i].aci, b.layers[i].aci);
  }
  ASSERT_EQ(a.groups.size(), b.groups.size());
  // The sizes are compared first because std::equal reads as many elements from y as x has.
  const auto same = [](const auto& x, const auto& y) {
    return x.size() == y.size() &&
           std::equal(x.begin(), x.end(), y.begin(), [](const auto& p, const auto& q) {
             // Compares bytes, which is stricter than ==: 0.0 and -0.0 count as different. It
             // needs element types without padding, whose bytes could differ between equal values.
             return std::memcmp(&p, &q, sizeof p) == 0;
           });
  };
  // Groups are compared by position, so their order must match as well as their content.
  for (std::size_t i = 0; i < a.groups.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.groups[i].layer, b.groups[i].layer);
    EXPECT_EQ(a.groups[i].aci, b.groups[i].aci);
    EXPECT_TRUE(same(a.groups[i].segments, b.groups[i].segments));
    EXPECT_TRUE(same(a.groups[i].circles, b.groups[i].circles));
    EXPECT_TRUE(same(a.groups[i].arcs, b.groups[i].arcs));
    EXPECT_TRUE(same(a.groups[i].points, b.groups[i].points));
  }
  // Compared without a tolerance: a minimum or maximum taken over parts is exactly the one taken
  // over the whole.
  EXPECT_EQ(a.extents.min_x, b.extents.min_x);
  EXPECT_EQ(a.extents.min_y, b.extents.min_y);
  EXPECT_EQ(a.extents.max_x, b.extents.max_x);
  EXPECT_EQ(a.extents.max_y, b.extents.max_y);
  EXPECT_EQ(a.entity_count, b.entity_count);
}

TEST(CutDxfText, CutsOnlyAtTopLevelEntities) {
  const std::string text = MixedDrawing(400);
  // 1000 asks for more parts than there are entities, so fewer cuts than requested must be
  // acceptable.
  for (int parts : {2, 3, 8, 1000}) {
    SCOPED_TRACE(parts);
    const std::optional<DxfTextParts> cut = CutDxfText(text, parts);
    ASSERT_TRUE(cut.has_value());
    // The head ends just behind the section's name line, which has 8 letters and a 2-character
    // line end.
    EXPECT_EQ(text.compare(cut->head_end - 10, 10, "ENTITIES\r\n"), 0);
    // The entities end where the ENDSEC pair begins, so that pair is not part of them. The 15
    // characters are 5 for the code line, 8 for ENDSEC and the 2 blanks of the next code.
    EXPECT_EQ(text.compare(cut->entities_end, 15, "  0\r\nENDSEC\r\n  "), 0);
    EXPECT_LE(cut->cuts.size(), static_cast<std::size_t>(parts - 1));
    // The number of parts is an upper bound. Two parts need their one cut; for more, two cuts are
    // enough to pass.
    EXPECT_GE(cut->cuts.size(), std::min<std::size_t>(static_cast<std::size_t>(parts - 1), 2));
    // Starting from the head's end, each cut must lie strictly behind the one before, so no part
    // is empty.
    std::size_t last = cut->head_end;
    for (std::size_t at : cut->cuts) {
      EXPECT_GT(at, last);
      EXPECT_LT(at, cut->entities_end);
      ASSERT_EQ(text.compare(at, 5, "  0\r\n"), 0) << at;
      // The name starts 5 characters behind the cut, after the code line, and runs to the next
      // carriage return. VERTEX and SEQEND are missing from the accepted names, as they belong to
      // a polyline.
      const std::string entity = text.substr(at + 5, text.find('\r', at + 5) - at - 5);
      EXPECT_TRUE(entity == "LINE" || entity == "POINT" || entity == "CIRCLE" ||
                  entity == "POLYLINE")
          << entity;
      last = at;
    }
  }
}

TEST(CutDxfText, LeavesUncuttableTextsWhole) {
  const std::string good = MixedDrawing(50);
  const std::size_t entities = good.find("ENTITIES");
  struct Case {
    const char* name;
    std::string text;
  };
  // The closing ENDSEC and EOF pairs take 23 characters, so removing 30 also damages the pair
  // before them. The NUL is built with a length because a plain "\0" literal would give an empty
  // string.
  const Case cases[] = {
      {"no entities section",
       Pair("0", "SECTION") + Pair("2", "TABLES") + Pair("0", "ENDSEC") + Pair("0", "EOF")},
      {"entities section never closed", good.substr(0, good.size() - 30)},
      {"a code with a leading zero", Pair("00", "SECTION") + good},
      {"a code that is no number", Pair("x", "y") + good},
      {"a line the reader splits", Pair("999", std::string(1100, 'x')) + good},
      {"a NUL byte", good.substr(0, entities) + std::string(1, '\0') + good.substr(entities)},
      {"no entity",
       Pair("0", "SECTION") + Pair("2", "ENTITIES") + Pair("0", "ENDSEC") + Pair("0", "EOF")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(CutDxfText(c.text, 4).has_value());
    // Read whole, they read as one reader reads them.
    const PreviewReadResult one = ParsePreviewDrawing(c.text, 1);
    const PreviewReadResult four = ParsePreviewDrawing(c.text, 4);
    // The status need not be Ok here; it only has to be the same for both.
    EXPECT_EQ(one.status, four.status);
    ExpectSameDrawing(one.drawing, four.drawing);
  }
}

TEST(ParsePreviewDrawing, SeveralReadersBuildTheDrawingOfOne) {
  const std::string text = MixedDrawing(3000);
  const PreviewReadResult one = ParsePreviewDrawing(text, 1);
  ASSERT_EQ(one.status, PreviewReadStatus::Ok);
  // A polyline counts as one entity however many vertices it has, so the count equals the number
  // of loop passes.
  ASSERT_EQ(one.drawing.entity_count, 3000);
  for (int readers : {2, 3, 7}) {
    SCOPED_TRACE(readers);
    const PreviewReadResult many = ParsePreviewDrawing(text, readers);
    EXPECT_EQ(many.status, PreviewReadStatus::Ok);
    ExpectSameDrawing(one.drawing, many.drawing);
  }
}

TEST(ParsePreviewDrawing, ThePartsReportWhatTheWholeWouldReport) {
  const std::string text = MixedDrawing(300);
  const std::size_t end = text.rfind("  0\r\nEOF");
  // Everything after the entities belongs to the last part.
  const std::string no_eof = text.substr(0, end);
  EXPECT_EQ(ParsePreviewDrawing(no_eof, 1).status, PreviewReadStatus::Incomplete);
  EXPECT_EQ(ParsePreviewDrawing(no_eof, 3).status, PreviewReadStatus::Incomplete);
  // A count beyond the limit in the last part fails the whole.
  const std::size_t close = text.rfind("  0\r\nENDSEC");
  // Code 90 announces the vertex count, but only one vertex follows. 2000000000 still fits a
  // signed 32-bit number, so it is the reader's limit that is tested and not an overflow while
  // reading digits.
  const std::string hostile = text.substr(0, close) + Pair("  0", "LWPOLYLINE") +
                              Pair(" 90", "2000000000") + Pair(" 10", "0") + Pair(" 20", "0") +
                              text.substr(close);
  EXPECT_EQ(ParsePreviewDrawing(hostile, 1).status, PreviewReadStatus::TooLarge);
  EXPECT_EQ(ParsePreviewDrawing(hostile, 3).status, PreviewReadStatus::TooLarge);
}

}  // namespace
}  // namespace korvane
