#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/conversion_engine.h"
#include "conversion/dxf_header_slots.h"
#include "conversion/program_identity.h"
#include "platform/path_style.h"
#include "support/golden_dxf.h"
#include "support/memory_file_system.h"
#include "support/temp_folder.h"
#include "whole_document.h"

namespace korvane {
namespace {

using dxf_head::kSlotPlaceholder;
using dxf_head::kSlotWidth;
constexpr dxf_head::HeaderSlot kFirstSlot = dxf_head::kHeaderSlots.front();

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
    engine.GeneratorComment = MakeGeneratorComment();
    engine.SecondComment = kSecondComment;
    const ConversionResult result =
        engine.ConvertFile({"/in/" + name + ".fmc", "/out/" + name + ".dxf"});
    EXPECT_EQ(result.code, 0) << name;
    testing::ExpectGolden(fs.files["/out/" + name + ".dxf"], name);
    ++converted;
  }
  // An unreadable fixture folder must not pass as "nothing to compare".
  EXPECT_GE(converted, 8);
}

// One element of each kind on a registered layer.
constexpr const char* kMixedSource =
    "[LAYER]\r\nNAME=Teil\r\nFCOL=4\r\n"
    "[NCAD400]\r\nLAYER=Teil\r\nX=0\r\nY=0\r\nEPX=5\r\nEPY=5\r\n"
    "[NCAD404]\r\nX=1\r\nY=2\r\n"
    "[NCAD403]\r\nSPX=10\r\nSPY=0\r\nEPX=0\r\nEPY=10\r\nMPX=0\r\nMPY=0\r\n"
    "[NCAD403]\r\nSPX=10\r\nSPY=0\r\nEPX=10\r\nEPY=0\r\nMPX=0\r\nMPY=0\r\n"
    "[NCAD403]\r\nMPX=3\r\nMPY=3\r\nR=1\r\n";

struct JobRun {
  MemoryFileSystem fs;
  ConversionEngine engine{fs};
  ConversionResult result;
  explicit JobRun(bool debug = false) {
    fs.files["/in/mixed.fmc"] = kMixedSource;
    engine.GeneratorComment = "g";
    engine.DebugMode = debug;
  }
  void Convert() { result = engine.ConvertFile({"/in/mixed.fmc", "/out/mixed.dxf"}); }
  bool TargetExists() { return fs.files.count("/out/mixed.dxf") != 0; }
  std::string Target() { return fs.files["/out/mixed.dxf"]; }
};

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The result_code code of each write of a successful job, read off its output: one write per
// line, except the three lines of the end, which are one.
std::vector<std::int32_t> UnitCodeOfEachWrite(const std::string& bytes) {
  const std::vector<std::string> lines = SplitLines(bytes);
  std::vector<std::int32_t> codes(54, 62);  // the head
  std::size_t i = 54;
  while (lines[i + 1] == "LAYER") {
    codes.insert(codes.end(), 10, 86);
    i += 10;
  }
  codes.insert(codes.end(), 9, 85);
  i += 9;
  while (i < lines.size() && lines[i] != "ENDSEC") {
    std::size_t end = i;
    bool closed = false;
    // An entity runs to the "  0" before the next type name (a polyline to its SEQEND's).
    const bool polyline = lines[i] == "POLYLINE";
    for (; end < lines.size(); ++end) {
      if (lines[end] == " 70") closed = true;
      if (lines[end] == "  0" && (!polyline || lines[end - 3] == "SEQEND")) break;
    }
    if (end == lines.size()) {
      ADD_FAILURE() << "entity " << lines[i] << " runs to the end of the file";
      return codes;
    }
    std::int32_t code = 0;
    if (lines[i] == "LINE") code = 80;
    if (lines[i] == "POINT") code = 84;
    if (lines[i] == "CIRCLE") code = 81;
    if (polyline) code = closed ? 82 : 83;
    EXPECT_NE(code, 0) << "entity " << lines[i];
    codes.insert(codes.end(), end - i + 1, code);
    i = end + 1;
  }
  codes.push_back(66);
  return codes;
}

TEST(JobWriteFailures, EveryWriteFailureGivesTheCodeOfItsUnitAndRemovesTheTarget) {
  JobRun success;
  success.Convert();
  ASSERT_EQ(success.result.code, 0);
  const std::vector<std::int32_t> codes = UnitCodeOfEachWrite(success.Target());
  // Every kind of unit is present in the source.
  for (std::int32_t code : {62, 86, 85, 80, 81, 82, 83, 84, 66}) {
    EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
  }
  for (std::size_t n = 1; n <= codes.size(); ++n) {
    JobRun run;
    run.fs.files["/out/mixed.dxf"] = "alt";  // a target the user chose to overwrite
    run.fs.faults.fail_write_number = static_cast<int>(n);
    run.Convert();
    EXPECT_EQ(run.result.code, codes[n - 1]) << "write " << n;
    EXPECT_FALSE(run.TargetExists()) << "write " << n;
    EXPECT_EQ(run.fs.files.size(), 1u) << "write " << n << ": a pending file was left behind";
  }
}

TEST(JobWriteFailures, DebugModeKeepsTheFailedTargetUnpatched) {
  JobRun run(/*debug=*/true);
  // Head 54, four layer entries of 10, entities start 9: write 104 is the LINE's first.
  run.fs.faults.fail_write_number = 104;
  run.Convert();
  EXPECT_EQ(run.result.code, 80);
  ASSERT_TRUE(run.TargetExists());
  EXPECT_EQ(run.Target().substr(kFirstSlot.offset, kSlotWidth), kSlotPlaceholder);
}

// The patch is the last step before the target is put in place: a failed patch is a failed
// job and leaves no target. Only debug mode keeps the document, with its placeholder slots.
TEST(JobWriteFailures, CloseAndPatchFailuresLeaveNoTargetUnlessDebugging) {
  const struct {
    const char* name;
    bool MemoryFileSystem::Faults::*flag;
    std::int32_t code;
    bool slots_written;
  } cases[] = {{"close", &MemoryFileSystem::Faults::fail_close, 67, false},
               {"reopen", &MemoryFileSystem::Faults::fail_open_bytes, 64, false},
               {"slots", &MemoryFileSystem::Faults::fail_write_at, 64, false},
               {"patch close", &MemoryFileSystem::Faults::fail_close_bytes, 64, true}};
  for (const auto& c : cases) {
    for (const bool debug : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (debug ? " debug" : ""));
      JobRun run(debug);
      run.fs.files["/out/mixed.dxf"] = "alt";
      run.fs.faults.*c.flag = true;
      run.Convert();
      EXPECT_EQ(run.result.code, c.code);
      EXPECT_EQ(run.fs.files.size(), debug ? 2u : 1u) << "a pending file was left behind";
      if (!debug) {
        EXPECT_FALSE(run.TargetExists());
        continue;
      }
      const std::string target = run.Target();
      EXPECT_TRUE(target.ends_with("ENDSEC\r\n  0\r\nEOF\r\n"));
      EXPECT_EQ(target.substr(kFirstSlot.offset, kSlotWidth) != kSlotPlaceholder, c.slots_written);
    }
  }
}

}  // namespace
}  // namespace korvane
