// The conversion job against a real file system that fails: folders and files in the way,
// sources that are no files or vanish, and a disk that fills up part-way through the target.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "conversion/conversion_engine.h"
#include "platform/file_system.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fsys = std::filesystem;
using testing::ReadFileBytes;
using testing::RunInChild;
using testing::TempFolder;
using testing::WriteFileBytes;

const std::string kDrawing =
    "[LAYER]\r\nNAME=Kontur\r\nFCOL=12\r\n"
    "[NCAD400]\r\nLAYER=Kontur\r\nSPX=0\r\nSPY=0\r\nEPX=10\r\nEPY=0\r\n"
    "[NCAD404]\r\nX=5\r\nY=7\r\n";

// n blocks made from a pattern in which "#" stands for the block's number.
std::string Blocks(const std::string& pattern, int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    std::string block = pattern;
    for (std::size_t at = block.find('#'); at != std::string::npos; at = block.find('#')) {
      block.replace(at, 1, std::to_string(i));
    }
    text += block;
  }
  return text;
}

class ConversionOnDisk : public ::testing::Test {
 protected:
  ConversionOnDisk() : fs(MakeNativeFileSystem()), engine(*fs) {
    request.source = dir / "teil.fmc";
    request.target = dir / "ziel/teil.dxf";
    WriteFileBytes(request.source, kDrawing);
  }

  TempFolder dir;
  std::unique_ptr<FileSystem> fs;
  ConversionEngine engine;
  ConversionRequest request;
  ConversionResult result;
};

struct TargetInTheWay {
  const char* name;
  const char* target;   // inside the temporary folder
  const char* blocker;  // what is there already
  bool blocker_is_folder;
  int expected_code;
  const char* message;
};

// Test names and failure reports show the case by its name.
void PrintTo(const TargetInTheWay& c, std::ostream* os) { *os << c.name; }

class TargetFault : public ConversionOnDisk,
                    public ::testing::WithParamInterface<TargetInTheWay> {};

TEST_P(TargetFault, FailsWithItsCodeAndLeavesWhatWasThere) {
  const TargetInTheWay& c = GetParam();
  const std::string blocker = dir / c.blocker;
  if (c.blocker_is_folder) {
    fsys::create_directories(blocker);
    WriteFileBytes(blocker + "/inhalt.txt", "bleibt");
  } else {
    WriteFileBytes(blocker, "kein Ordner");
  }
  request.target = dir / c.target;
  result = engine.ConvertFile(request);

  EXPECT_EQ(result.code, c.expected_code);
  EXPECT_NE(StatusText(request, result).find(c.message), std::string::npos)
      << StatusText(request, result);
  if (c.blocker_is_folder) {
    EXPECT_TRUE(fsys::is_directory(blocker));
    EXPECT_EQ(ReadFileBytes(blocker + "/inhalt.txt"), "bleibt");
  } else {
    EXPECT_EQ(ReadFileBytes(blocker), "kein Ordner");
  }
  EXPECT_EQ(ReadFileBytes(request.source), kDrawing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetFault,
    ::testing::Values(TargetInTheWay{"FolderPartIsAFile", "datei/teil.dxf", "datei", false, 70,
                                     " Fehler! Kann Zielordner nicht erstellen!\r\n"},
                      TargetInTheWay{"FolderPartBelowAFile", "datei/unter/teil.dxf", "datei", false,
                                     70, " Fehler! Kann Zielordner nicht erstellen!\r\n"},
                      TargetInTheWay{"TargetIsAFolder", "ziel/teil.dxf", "ziel/teil.dxf", true, 60,
                                     " Fehler beim Schreiben der DXF-Datei!\r\n"}),
    [](const ::testing::TestParamInfo<TargetInTheWay>& info) {
      return std::string(info.param.name);
    });

TEST_F(ConversionOnDisk, SourceThatIsAFolderCannotBeRead) {
  request.source = dir / "ordner.fmc";
  fsys::create_directory(request.source);
  result = engine.ConvertFile(request);
  EXPECT_EQ(result.code, 50);
  EXPECT_EQ(result.source_line_count, 0u);
  EXPECT_FALSE(fsys::exists(request.target));
  EXPECT_TRUE(fsys::is_directory(request.source));
}

TEST_F(ConversionOnDisk, SourceThatVanishesAfterTheCheckCall) {
  request.check_target_only = true;
  result = engine.ConvertFile(request);
  ASSERT_EQ(result.code, 0);

  fsys::remove(request.source);
  request.check_target_only = false;
  result = engine.ConvertFile(request);
  EXPECT_EQ(result.code, 50);
  EXPECT_NE(StatusText(request, result).find(" Fehler beim Lesen der Quelldatei!\r\n"),
            std::string::npos);
  EXPECT_FALSE(fsys::exists(request.target));
}

// A source rewritten on disk between the passes, here with the same size (an editor saving the
// file again): the second pass does not read it as the first did, the job fails with 51 and
// leaves no target, not even the one that was there before.
TEST_F(ConversionOnDisk, SourceRewrittenBetweenThePasses) {
  fsys::create_directories(dir / "ziel");
  WriteFileBytes(request.target, "alt");
  std::string changed = kDrawing;
  changed.replace(changed.find("EPX=10"), 6, "EPX=99");
  engine.SourceBufferBytes = 32;  // several windows, read again in the second pass
  int calls = 0;
  engine.ProcessEvents = [&] {
    if (++calls == 3) WriteFileBytes(request.source, changed);  // first pass, last block
  };
  result = engine.ConvertFile(request);
  EXPECT_EQ(result.code, 51);
  EXPECT_FALSE(fsys::exists(request.target));
  EXPECT_EQ(ReadFileBytes(request.source), changed);
}

// A disk that fills up: the write that fails is reported by the unit that was writing, and the
// partly written target is removed. The limit is far below the size of the document, so the
// writer's buffer runs over while the entities are written.
struct FullDisk {
  const char* name;
  std::string source;
  std::size_t limit;
  int expected_code;
};

void PrintTo(const FullDisk& c, std::ostream* os) { *os << c.name; }

class DiskFullDuringTheTarget : public ConversionOnDisk,
                                public ::testing::WithParamInterface<FullDisk> {};

TEST_P(DiskFullDuringTheTarget, FailsWithTheCodeOfTheUnitAndLeavesNoTarget) {
  const FullDisk& c = GetParam();
  WriteFileBytes(request.source, c.source);
  const testing::ChildOutcome outcome = RunInChild(
      [&] {
        result = engine.ConvertFile(request);
        return static_cast<int>(result.code);
      },
      c.limit);

  ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
  EXPECT_EQ(outcome.exit_code, c.expected_code);
  EXPECT_FALSE(fsys::exists(request.target));
  EXPECT_TRUE(fsys::is_empty(dir.path() / "ziel")) << "a pending file was left behind";
  EXPECT_EQ(ReadFileBytes(request.source), c.source);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiskFullDuringTheTarget,
    ::testing::Values(
        FullDisk{"Lines", Blocks("[NCAD400]\r\nSPX=#\r\nSPY=0\r\nEPX=#.5\r\nEPY=1\r\n", 10000),
                 64 * 1024, 80},
        FullDisk{"Points", Blocks("[NCAD404]\r\nX=#\r\nY=#\r\n", 20000), 64 * 1024, 84},
        FullDisk{"Circles", Blocks("[NCAD403]\r\nMPX=#\r\nMPY=0\r\nRAD=2\r\n", 20000), 64 * 1024,
                 81},
        FullDisk{"ClosedPolylines",
                 Blocks("[NCAD403]\r\nSPX=#\r\nSPY=0\r\nEPX=#\r\nEPY=0\r\nMPX=0\r\nMPY=0\r\n",
                        5000),
                 64 * 1024, 82},
        FullDisk{"Arcs",
                 Blocks("[NCAD403]\r\nSPX=#\r\nSPY=0\r\nEPX=0\r\nEPY=#\r\nMPX=0\r\nMPY=0\r\n",
                        5000),
                 64 * 1024, 83},
        // A small document leaves the writer's buffer only at its end.
        FullDisk{"EndOfASmallDocument", kDrawing, 100, 66}),
    [](const ::testing::TestParamInfo<FullDisk>& info) { return std::string(info.param.name); });

// A disk that fills up while a second pass in chunks is written: every limit gives the code of
// the unit the one-thread pass fails in, and no target. The limits fall all over the entity
// section, so that the writer's buffer goes out in every kind of unit.
TEST_F(ConversionOnDisk, AFullDiskDuringAChunkedPassGivesTheSequentialCode) {
  const std::string source = Blocks(
      "[NCAD400]\r\nSPX=#\r\nSPY=0\r\nEPX=#.5\r\nEPY=1\r\n[NCAD404]\r\nX=#\r\nY=#\r\n"
      "[NCAD403]\r\nMPX=#\r\nMPY=0\r\nRAD=2\r\n"
      "[NCAD403]\r\nSPX=#\r\nSPY=0\r\nEPX=0\r\nEPY=#\r\nMPX=0\r\nMPY=0\r\n",
      3000);
  WriteFileBytes(request.source, source);
  result = engine.ConvertFile(request);
  ASSERT_EQ(result.code, 0);
  const std::size_t size = fsys::file_size(request.target);
  auto code_with_limit = [&](unsigned threads, std::size_t limit) {
    engine.ConversionThreads = threads;
    engine.ChunkBytes = 16 * 1024;
    engine.ChunkedFromBytes = 0;
    const testing::ChildOutcome outcome = RunInChild(
        [&] {
          result = engine.ConvertFile(request);
          return static_cast<int>(result.code);
        },
        limit);
    EXPECT_TRUE(outcome.exited) << "signal " << outcome.signal;
    EXPECT_FALSE(fsys::exists(request.target));
    return outcome.exit_code;
  };
  std::set<int> codes;
  for (std::size_t limit = 4096; limit < size; limit += size / 23) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    const int sequential = code_with_limit(1, limit);
    EXPECT_EQ(code_with_limit(2, limit), sequential);
    codes.insert(sequential);
  }
  // Lines, points, circles and arcs each had a limit fall into them.
  EXPECT_GE(codes.size(), 4u);
}

}  // namespace
}  // namespace korvane
