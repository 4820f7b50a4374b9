/*
 * Checks the bytes that line entities and their colour pairs produce in an in-memory file, and the
 * bounds that lines and points leave behind. Each case builds a command, passes it to a writer on
 * a fresh text file and compares the stored text. The extents are shared across calls, so one
 * record gathers the bounds of several entities.
 */
#include "conversion/dxf_entities.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/dxf_line_writer.h"
#include "whole_document.h"

namespace korvane {
namespace {

using testing::kTargetPath;
using testing::LineFrom;
using testing::PointAt;

std::string Written(MemoryFileSystem& fs) { return fs.files[kTargetPath]; }

TEST(DxfEntities, LineEntityWithAndWithoutColourPair) {
  struct Case {
    std::int32_t colour;
    bool has_colour;
    const char* colour_lines;
  };
  const Case cases[] = {{3, true, " 62\r\n132\r\n"}, {0, false, " 62\r\n0\r\n"}, {-1, true, ""}};
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    IoResult result = 0;
    auto out = fs.CreateText(kTargetPath, result);
    // -0.5 and 100 are exact in binary and print short; 1.1 and 2/3 are not, and must appear with
    // sixteen decimals.
    FmcCommand line = LineFrom(-0.5, 100, 1.1, 2.0 / 3.0);
    line.Colour = c.colour;
    line.HasColour = c.has_colour;
    Extents extents;
    ASSERT_EQ(WriteLineEntity(*out, line, "Konstruktion", extents), 0);
    // The text starts at the entity name and ends with a bare code 0: each entity leaves behind
    // the code that introduces the next one.
    EXPECT_EQ(Written(fs),
              std::string("LINE\r\n  8\r\nKonstruktion\r\n 10\r\n-0.5\r\n 20\r\n100\r\n"
                          " 11\r\n1.1000000000000001\r\n 21\r\n0.6666666666666666\r\n") +
                  c.colour_lines + "  0\r\n")
        << "FCOL " << c.colour;
  }
}

TEST(DxfEntities, LineAndPointGrowTheExtents) {
  MemoryFileSystem fs;
  IoResult result = 0;
  auto out = fs.CreateText(kTargetPath, result);
  Extents extents;
  // A line of zero length still counts: its single position sets all four bounds.
  ASSERT_EQ(WriteLineEntity(*out, LineFrom(3, 4, 3, 4), "Korvane", extents), 0);
  EXPECT_FALSE(extents.Empty);
  EXPECT_EQ(extents.MinX, 3);
  EXPECT_EQ(extents.MaxY, 4);
  // The start supplies MinY -2, the end MinX -1 and MaxY 8; the point then raises MaxX from 10 to
  // 20.
  ASSERT_EQ(WriteLineEntity(*out, LineFrom(10, -2, -1, 8), "Korvane", extents), 0);
  ASSERT_EQ(WritePointEntity(*out, PointAt(20, 0.5), "Korvane", extents), 0);
  EXPECT_EQ(extents.MinX, -1);
  EXPECT_EQ(extents.MinY, -2);
  EXPECT_EQ(extents.MaxX, 20);
  EXPECT_EQ(extents.MaxY, 8);
}

TEST(WriteEntityColour, WritesThePairFromTheCommandAlone) {
  struct Case {
    bool has_colour;
    std::int32_t colour;
    const char* bytes;
  };
  // A negative colour suppresses the pair even when HasColour is false; otherwise a missing colour
  // writes 0, whatever number Colour holds.
  const Case cases[] = {
      {true, 3, " 62\r\n132\r\n"},
      {true, 12, " 62\r\n1\r\n"},
      {true, 20, " 62\r\n0\r\n"},
      {false, 0, " 62\r\n0\r\n"},
      {false, 3, " 62\r\n0\r\n"},
      {true, -1, ""},
      {false, -5, ""},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    IoResult result = 0;
    auto out = fs.CreateText("/t/colour.txt", result);
    ASSERT_EQ(result, 0);
    FmcCommand command;
    command.HasColour = c.has_colour;
    command.Colour = c.colour;
    DxfLineWriter lines(*out);
    WriteEntityColour(lines, command);
    EXPECT_EQ(lines.TakeIoResult(), 0);
    EXPECT_EQ(fs.files["/t/colour.txt"], c.bytes)
        << "FCOL " << c.colour << " given " << c.has_colour;
  }
}

}  // namespace
}  // namespace korvane
