/*
 * Checks how an arc block becomes DXF text, from the bulge of a single arc up to whole documents.
 * Small builders fill an FmcCommand with values and the flags that say which of them were given.
 * The command is then written either into a whole document, compared with a golden file, or alone
 * into a file in memory, where bytes, extents and result code can be examined. The cases cover the
 * choice between arc polyline, closed polyline and circle, the precision of the numbers, the
 * extents and failing writes.
 */
#include "conversion/arc_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "conversion/number_format.h"
#include "support/golden_dxf.h"
#include "whole_document.h"

namespace korvane {
namespace {

using testing::ExpectGolden;
using testing::kTargetPath;
using testing::WriteWholeDocument;

// An arc block that gives start, end and centre (and a radius when radius >= 0).
FmcCommand Arc(double sx, double sy, double ex, double ey, double cx, double cy,
               double radius = -1) {
  FmcCommand c;
  c.Code = fmc_code::kArc;
  c.StartX = sx;
  c.StartY = sy;
  c.EndX = ex;
  c.EndY = ey;
  c.CentreX = cx;
  c.CentreY = cy;
  // The flags count as much as the values: with none of the start and end flags set, the same
  // points would be written as a CIRCLE.
  c.HasStartX = c.HasStartY = c.HasEndX = c.HasEndY = true;
  c.HasCentreX = c.HasCentreY = true;
  // Any negative radius means none given, so a block with a negative radius has to be built with
  // Circle instead. Zero counts as given.
  if (radius >= 0) {
    c.Radius = radius;
    c.HasRadius = c.RadiusInBlock = true;
  }
  c.Complete = true;
  return c;
}

// A block with centre and radius only.
FmcCommand Circle(double cx, double cy, double radius) {
  FmcCommand c;
  c.Code = fmc_code::kArc;
  c.CentreX = cx;
  c.CentreY = cy;
  c.Radius = radius;
  // The start and end flags are left unset, which is what makes this a block of centre and radius
  // only.
  c.HasCentreX = c.HasCentreY = c.HasRadius = c.RadiusInBlock = c.Complete = true;
  return c;
}

// Adapts one command to the callback that WriteWholeDocument expects. The lambda holds its own
// copy, so the writer does not depend on how long the argument lives.
testing::EntityWriter Entity(const FmcCommand& command) {
  return [command](TextWriter& out, Extents& extents) {
    return WriteArcEntity(out, command, "Korvane", extents);
  };
}

// What one call of WriteArcEntity leaves behind: its text, the extents it widened and its result
// code.
struct WrittenArc {
  std::string bytes;
  Extents extents;
  std::int32_t code;
};

// Writes one entity without the document around it, starting from fresh extents. The bytes are
// read while the writer is still open, which relies on the memory file system showing writes
// without a close.
WrittenArc WriteAlone(const FmcCommand& command, std::string_view layer = "L") {
  MemoryFileSystem fs;
  IoResult result = 0;
  auto out = fs.CreateText(kTargetPath, result);
  WrittenArc written;
  written.code = WriteArcEntity(*out, command, layer, written.extents);
  written.bytes = fs.files[kTargetPath];
  return written;
}

TEST(ArcOutput, WorkedArcsMatchGoldenFiles) {
  // The quarter arc's block gives no radius; the others give 10.
  ExpectGolden(WriteWholeDocument(Entity(Arc(10, 0, 0, 10, 0, 0))), "arc_quarter");
  ExpectGolden(WriteWholeDocument(Entity(Arc(10, 0, -10, 0, 0, 0, 10))), "arc_half");
  ExpectGolden(WriteWholeDocument(Entity(Arc(0, 10, 10, 0, 0, 0, 10))), "arc_three_quarter");
}

TEST(ArcOutput, FullCircleFormsMatchGoldenFiles) {
  // Start equals end with all four coordinates given, hence a closed polyline; the next block has
  // only centre and radius and gives a CIRCLE.
  ExpectGolden(WriteWholeDocument(Entity(Arc(10, 0, 10, 0, 0, 0))), "full_circle_polyline");
  ExpectGolden(WriteWholeDocument(Entity(Circle(2, 2.5, 5))), "circle");
}

// The bulge is the tangent of a quarter of the sweep: 90° gives tan 22.5° = 0.4142…, 270° gives
// tan 67.5° = 2.4142…. Comparing the formatted text makes even the last digit count.
TEST(ArcBulge, TextsOfTheWorkedArcs) {
  struct Case {
    const char* what;
    double sx, sy, ex, ey, cx, cy;
    const char* text;
  };
  // The off-origin row is the first one moved by (3, -4): relative to its centre it again runs
  // from (10, 0) to (0, 10). Near a full turn the tangent grows steeply, so a sweep of about
  // 357.5° already gives 90.
  const Case cases[] = {
      {"quarter", 10, 0, 0, 10, 0, 0, "0.414213562373095"},
      {"half", 10, 0, -10, 0, 0, 0, "0.9999999999999999"},
      // The end angle is below the start angle: the sweep wraps past 2π.
      {"three quarters", 0, 10, 10, 0, 0, 0, "2.4142135623730949"},
      {"same direction", 5, 0, 10, 0, 0, 0, "0"},
      {"quarter about an off-origin centre", 13, -4, 3, 6, 3, -4, "0.414213562373095"},
      // Evaluated in doubles throughout, these come out different in the last digits.
      {"extended steps 1", -7.5, 3.75, 6, -5.75, -4.5, 0.75, "1.1227749976240067"},
      {"extended steps 2", -4.5, 8.5, -4.5, -4, -3.625, -0.625, "0.8390117191971043"},
      {"extended steps, sweep near a full turn", -1, 4.75, -1, 6, 1.75, -3, "90.019185562914714"},
      {"extended full turn added", -23.875, 5.125, 37, -40, -8.4375, 3.1875, "0.723931609383208"},
      {"extended tangent", 3.125, 1.875, -7.375, -43.5, -24.25, 3, "3.2861954338963315"},
      {"half from below", 0, -10, 0, 10, 0, 0, "0.9999999999999999"},
  };
  for (const Case& c : cases) {
    // ArcBulge takes the three X values first and then the three Y values, each as start, end,
    // centre, unlike the order in the rows.
    EXPECT_EQ(FormatNumber(ArcBulge(c.sx, c.ex, c.cx, c.sy, c.ey, c.cy)), c.text) << c.what;
  }
}

TEST(ArcBulge, IsNeverNegativeAndMatchesTheSweepAroundAnyCentre) {
  // Start at angle 0 about (3, -4), ends at 30° steps: tan(w / 4) grows with the sweep.
  double previous = -1;
  // Steps 1 to 11 cover 30° to 330°. Step 12 would end at the start point, where the sweep no
  // longer tells a full turn from none.
  for (int step = 1; step < 12; ++step) {
    const long double angle = step * std::numbers::pi_v<long double> / 6;
    const double ex = static_cast<double>(3 + 5 * std::cos(angle));
    const double ey = static_cast<double>(-4 + 5 * std::sin(angle));
    const double bulge = ArcBulge(8, ex, 3, -4, ey, -4);
    EXPECT_GT(bulge, previous) << "step " << step;
    // The end points were rounded to double, so the sweep is only nearly the angle and an exact
    // comparison would not hold.
    EXPECT_NEAR(bulge, std::tan(static_cast<double>(angle) / 4), 1e-12) << "step " << step;
    previous = bulge;
  }
}

// Which form a full circle takes, from the flags the block left.
struct FormCase {
  const char* what;
  FmcCommand command;
  // The entity's name, followed by whether the record carries group 70 with value 1, the mark of a
  // closed polyline.
  const char* first_line;
  bool closed_flag;
};

// Changes the flags but keeps the coordinates, as when a value is held from an earlier block and
// not given in this one.
FmcCommand WithFlags(FmcCommand c, bool start_x, bool start_y, bool end_x, bool end_y) {
  c.HasStartX = start_x;
  c.HasStartY = start_y;
  c.HasEndX = end_x;
  c.HasEndY = end_y;
  return c;
}

// RadiusInBlock is left as it was. That is the difference from passing a radius to Arc, and the
// extents depend on it.
FmcCommand HeldRadius(FmcCommand c, double radius) {
  c.Radius = radius;
  c.HasRadius = true;
  return c;
}

TEST(ArcOutput, ChoiceOfTheForm) {
  // When one coordinate is missing and start equals end, the rows expect a CIRCLE for start X 0
  // with radius 5, but a closed polyline once the radius is 0 or start X is 2.
  const FormCase cases[] = {
      {"start differs from end", Arc(10, 0, 0, 10, 0, 0, 10), "POLYLINE", false},
      {"all four given, start = end", Arc(10, 0, 10, 0, 0, 0), "POLYLINE", true},
      {"all four given, whatever the radius", Arc(10, 0, 10, 0, 0, 0, 3), "POLYLINE", true},
      {"all four given, start (0, 5), radius 5", Arc(0, 5, 0, 5, 0, 0, 5), "POLYLINE", true},
      {"end Y missing", WithFlags(HeldRadius(Arc(0, 0, 0, 0, 0, 0), 5), true, true, true, false),
       "CIRCLE", false},
      {"start X missing, start X 0 and a radius",
       WithFlags(HeldRadius(Arc(0, 0, 0, 0, 1, 1), 5), false, true, true, true), "CIRCLE", false},
      {"start X missing, radius 0",
       WithFlags(HeldRadius(Arc(0, 0, 0, 0, 1, 1), 0), false, true, true, true), "POLYLINE", true},
      {"start X missing, start X not 0",
       WithFlags(HeldRadius(Arc(2, 0, 2, 0, 1, 1), 5), false, true, true, true), "POLYLINE", true},
      // Centre and radius only: a full circle even when the start and end points held from
      // earlier blocks differ.
      {"centre and radius only, held points differ",
       WithFlags(Arc(10, 0, 0, 10, 0, 0, 7), false, false, false, false), "CIRCLE", false},
      {"centre and radius only, held points 0", Circle(0, 0, 7), "CIRCLE", false},
  };
  for (const FormCase& c : cases) {
    const std::string bytes = WriteAlone(c.command).bytes;
    EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), c.first_line) << c.what;
    EXPECT_EQ(bytes.find(" 70\r\n     1\r\n") != std::string::npos, c.closed_flag) << c.what;
  }
}

TEST(ArcOutput, CircleIsWrittenWithTheHeldRadiusWhateverItsValue) {
  for (double radius : {0.0, -2.5, 1.1}) {
    FmcCommand command = Circle(1, -1, radius);
    // Colour -1 leaves out the colour lines, so the expected text can be given in full.
    command.Colour = -1;
    // The text starts with the bare entity name and ends with the group code 0 that introduces
    // whatever follows.
    const std::string expected = "CIRCLE\r\n  8\r\nL\r\n 10\r\n1\r\n 20\r\n-1\r\n 40\r\n" +
                                 FormatNumber(radius) + "\r\n  0\r\n";
    EXPECT_EQ(WriteAlone(command).bytes, expected) << "radius " << radius;
  }
}

TEST(ArcOutput, ColourLinesStandOnlyInThePolylineRecord) {
  FmcCommand command = Arc(10, 0, 10, 0, 0, 0);
  command.Colour = 12;
  command.HasColour = true;
  const std::string bytes = WriteAlone(command).bytes;
  // The block's colour 12 appears as 1 in the record, so the number is not simply copied.
  EXPECT_EQ(bytes.substr(0, bytes.find("VERTEX")),
            "POLYLINE\r\n  8\r\nL\r\n 66\r\n     1\r\n 10\r\n0\r\n 20\r\n0\r\n 30\r\n0\r\n"
            " 62\r\n1\r\n 70\r\n     1\r\n  0\r\n");
  // First and last match coincide, so no vertex repeats the colour.
  EXPECT_EQ(bytes.find(" 62"), bytes.rfind(" 62"));

  // HasColour stays true here; the value -1 alone suppresses the lines.
  command.Colour = -1;
  const std::string without = WriteAlone(command).bytes;
  EXPECT_EQ(without.find(" 62"), std::string::npos);
  EXPECT_NE(without.find("0\r\n 70\r\n     1\r\n"), std::string::npos);
}

TEST(ArcOutput, ReflectedVertexIsComputedAtExtendedPrecision) {
  // sx - cx = 2^53 + 1.5 is no double; the reflected X is -2^53 - 1 exactly.
  const std::string bytes =
      WriteAlone(Arc(9007199254740994.0, 0.25, 9007199254740994.0, 0.25, 0.5, 0.125)).bytes;
  // Odd numbers beyond 2^53 do not fit a double, so rounding on the way would change the last
  // digit. Y is reflected to 0.125 - (0.25 - 0.125) = 0.
  EXPECT_NE(bytes.find(" 10\r\n-9007199254740993\r\n 20\r\n0\r\n"), std::string::npos) << bytes;
}

TEST(ArcOutput, ExtentsRadiusIsTheBlocksOwnOrTheDrawnOne) {
  struct Case {
    const char* what;
    FmcCommand command;
    long double min_x, min_y, max_x, max_y;
  };
  // A radius of 50 held from an earlier block must not widen an arc drawn with radius 10.
  const FmcCommand held = HeldRadius(Arc(0, 10, 10, 0, 0, 0), 50);
  // For the closed polylines the drawn radius is the distance from (6, 8) to the centre, 10. The
  // held 50 is ignored and gives ±10, while the block's own 4 takes precedence and gives ±4. The
  // circle about (1, 2) with radius 3 reaches from (-2, -1) to (4, 5).
  const Case cases[] = {
      {"arc, held radius", held, -10, -10, 10, 0},
      {"arc, own radius", Arc(0, 10, 10, 0, 0, 0, 50), -50, -50, 10, 0},
      {"closed polyline, held radius", HeldRadius(Arc(6, 8, 6, 8, 0, 0), 50), -10, -10, 10, 10},
      {"closed polyline, own radius", Arc(6, 8, 6, 8, 0, 0, 4), -4, -4, 4, 4},
      {"circle", Circle(1, 2, 3), -2, -1, 4, 5},
  };
  for (const Case& c : cases) {
    const Extents e = WriteAlone(c.command).extents;
    EXPECT_FALSE(e.Empty) << c.what;
    EXPECT_EQ(e.MinX, c.min_x) << c.what;
    EXPECT_EQ(e.MinY, c.min_y) << c.what;
    EXPECT_EQ(e.MaxX, c.max_x) << c.what;
    EXPECT_EQ(e.MaxY, c.max_y) << c.what;
  }
}

TEST(ArcOutput, DrawnRadiusBeyondTheLargestDoubleKeepsTheExtentsFinite) {
  // Start and centre 2e308 apart on each axis: the drawn radius, about 2.8e308, is no double.
  const Extents e = WriteAlone(Arc(1e308, -1e308, 1e308, -1e308, -1e308, 1e308)).extents;
  for (long double bound : {e.MinX, e.MinY, e.MaxX, e.MaxY}) {
    EXPECT_TRUE(std::isfinite(bound)) << static_cast<double>(bound);
  }
  // Centre minus radius is -1e308 - 2.828e308 = -3.828e308. Both texts are ten characters long, so
  // the minus sign costs a digit.
  EXPECT_EQ(FormatHeaderValue(e.MinX), "-3.83E+308");
  EXPECT_EQ(FormatHeaderValue(e.MaxY), "3.828E+308");
}

// A first run without faults counts the writes of each form; then every one of them is made to
// fail in turn, and the code must name the form whichever line was hit.
TEST(ArcOutput, AnyFailedLineGivesTheFormsCode) {
  struct Case {
    const char* what;
    FmcCommand command;
    std::int32_t code;
  };
  const Case cases[] = {{"arc polyline", Arc(10, 0, 0, 10, 0, 0), 83},
                        {"closed polyline", Arc(10, 0, 10, 0, 0, 0), 82},
                        {"circle", Circle(0, 0, 1), 81}};
  for (const Case& c : cases) {
    MemoryFileSystem counting;
    IoResult result = 0;
    {
      auto out = counting.CreateText(kTargetPath, result);
      Extents extents;
      // If this run stopped early, the count would be too small and the loop below would miss
      // writes.
      ASSERT_EQ(WriteArcEntity(*out, c.command, "L", extents), 0) << c.what;
    }
    for (int n = 1; n <= counting.write_count(); ++n) {
      // A new file system for each round starts its count afresh, so n refers to this entity's own
      // writes.
      MemoryFileSystem fs;
      fs.faults.fail_write_number = n;
      auto out = fs.CreateText(kTargetPath, result);
      Extents extents;
      EXPECT_EQ(WriteArcEntity(*out, c.command, "L", extents), c.code)
          << c.what << ", write " << n << " of " << counting.write_count();
    }
  }
}

}  // namespace
}  // namespace korvane
