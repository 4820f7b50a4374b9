// Reading a drawing from a DXF file or from an FMC file converted in memory.
#include <gtest/gtest.h>

#include <algorithm>

#include "drawing/drawing_source.h"
#include "drawing/fmc_in_memory.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::FixturePath;
using testing::FolderEntryNames;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

TEST(DrawingSource, FmcIsConvertedInMemoryWithoutWritingBesideIt) {
  // The folder starts out empty, so a file left behind by the conversion shows up in the listing
  // at the end.
  TempFolder folder;
  // The capital extension also checks that the spelling of ".FMC" does not keep the file from
  // being converted.
  const std::string source = folder / "TEIL.FMC";
  WriteFileBytes(source, ReadFileBytes(FixturePath("preview/line_circle_point.fmc")));
  const DrawingSource loaded = LoadDrawingSource(source);
  ASSERT_TRUE(loaded.ok) << loaded.reason;
  EXPECT_EQ(loaded.drawing.entity_count, 3);
  std::vector<std::string> names;
  for (const PreviewLayer& layer : loaded.drawing.layers) names.push_back(layer.name);
  // The engine writes layer names in capitals.
  EXPECT_NE(std::find(names.begin(), names.end(), "KONTUR"), names.end());
  // The layer names are searched for rather than compared as a list, so their order and further
  // layers do not matter here.
  EXPECT_NE(std::find(names.begin(), names.end(), "BOHRUNG"), names.end());
  EXPECT_EQ(FolderEntryNames(folder.path()), std::vector<std::string>{"TEIL.FMC"});
}

// Paths are UTF-8 texts; on Windows they must reach the file system as UTF-16, not through the
// ANSI code page, which has neither "Ω" nor, on many machines, "ö".
TEST(DrawingSource, NamesBeyondCodePage1252AreFound) {
  TempFolder folder;
  // The characters stand in the folder name as well as in the file name, so both parts of the path
  // are put to the test.
  const std::string fmc = folder / "Größe Ω/teil Ω.fmc";
  WriteFileBytes(fmc, ReadFileBytes(FixturePath("preview/line_circle_point.fmc")));
  const FmcInMemory converted = ConvertFmcInMemory(ReadFileBytes(fmc), fmc);
  ASSERT_EQ(converted.code, result_code::kConverted) << converted.status_text;
  const std::string dxf = folder / "Größe Ω/teil Ω.dxf";
  WriteFileBytes(dxf, converted.dxf);
  // The DXF file was made from the FMC file, so both paths must lead to the same three entities.
  for (const std::string& path : {fmc, dxf}) {
    SCOPED_TRACE(path);
    const DrawingSource loaded = LoadDrawingSource(path);
    ASSERT_TRUE(loaded.ok) << loaded.reason;
    EXPECT_EQ(loaded.drawing.entity_count, 3);
  }
}

TEST(DrawingSource, InMemoryConversionIsTheEnginesDocument) {
  // The bytes come from the fixture and the path is just passed along; the test writes no file
  // there.
  const FmcInMemory converted =
      ConvertFmcInMemory(ReadFileBytes(FixturePath("preview/line_circle_point.fmc")),
                         "/teile/teil.fmc");
  ASSERT_EQ(converted.code, result_code::kConverted) << converted.status_text;
  // Group code 999 marks a DXF comment, so the text must begin with the head's comment and end
  // with the end mark, both with CR LF.
  EXPECT_TRUE(converted.dxf.starts_with("999\r\n")) << converted.dxf.substr(0, 40);
  EXPECT_TRUE(converted.dxf.ends_with("EOF\r\n"));
  // The extents were patched into the head, as in a written target.
  EXPECT_NE(converted.dxf.find("$EXTMAX"), std::string::npos);
}

TEST(DrawingSource, SourcesThatGiveNoDrawing) {
  TempFolder folder;
  WriteFileBytes(folder / "leer.fmc", "");
  // This text opens a section and a LINE but stops before ENDSEC and EOF, so it counts as
  // incomplete. The text.dxf below has no group codes at all and is refused as no drawing.
  WriteFileBytes(folder / "kaputt.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n");
  WriteFileBytes(folder / "text.dxf", "Hallo\nWelt\n");
  struct Case {
    std::string path;
    std::string reason;
  };
  // The reasons are fragments that are searched for in the message. The third path is the folder
  // itself, which exists but cannot be read as a file.
  const Case cases[] = {
      {folder / "fehlt.dxf", "cannot be read"},
      {folder / "fehlt.fmc", "cannot be read"},
      {folder.path().string(), "cannot be read"},
      {folder / "leer.fmc", "cannot be converted: Fehlerstatus: "},
      {folder / "kaputt.dxf", "incomplete"},
      {folder / "text.dxf", "no DXF drawing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const DrawingSource loaded = LoadDrawingSource(c.path);
    EXPECT_FALSE(loaded.ok);
    EXPECT_NE(loaded.reason.find(c.reason), std::string::npos) << loaded.reason;
  }
  // Just the three files written above may be there: a failed load neither creates the missing
  // files nor leaves a partial DXF beside leer.fmc.
  EXPECT_EQ(FolderEntryNames(folder.path()),
            (std::vector<std::string>{"kaputt.dxf", "leer.fmc", "text.dxf"}));
}

TEST(DrawingSource, FmcByteCap) {
  TempFolder folder;
  const std::string source = folder / "teil.fmc";
  WriteFileBytes(source, ReadFileBytes(FixturePath("preview/line_circle_point.fmc")));
  DrawingLimits limits;
  // The fixture is longer than 10 bytes, so the cap must refuse a file that loads without trouble
  // under the default limits. The other limits keep their defaults.
  limits.max_bytes = 10;
  const DrawingSource loaded = LoadDrawingSource(source, limits);
  EXPECT_FALSE(loaded.ok);
  EXPECT_NE(loaded.reason.find("larger than"), std::string::npos) << loaded.reason;
}

}  // namespace
}  // namespace korvane
