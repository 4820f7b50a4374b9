#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "conversion/conversion_engine.h"
#include "dxf_test_support.h"

namespace korvane {
namespace {

// Every FMC file in tests/fixtures/dxf converts to the golden file of the same name.
TEST(GoldenConversion, EveryFixtureConvertsToItsGoldenFile) {
  const std::filesystem::path folder = testing::FixturePath("dxf");
  int converted = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".fmc") continue;
    const std::string name = entry.path().stem().string();
    MemoryFileSystem fs;
    fs.files["/in/" + name + ".fmc"] = testing::ReadFileBytes(entry.path().string());
    ConversionEngine engine(fs);
    engine.SourceFileName = "/in/" + name + ".fmc";
    engine.TargetFileName = "/out/" + name + ".dxf";
    engine.GeneratorComment = MakeGeneratorComment();
    engine.SecondComment = kSecondComment;
    engine.ConvertFile();
    EXPECT_EQ(engine.Fehlerstatus, 0) << name;
    testing::ExpectGolden(fs.files["/out/" + name + ".dxf"], name);
    ++converted;
  }
  // An unreadable fixture folder must not pass as "nothing to compare".
  EXPECT_GE(converted, 8);
}

}  // namespace
}  // namespace korvane
