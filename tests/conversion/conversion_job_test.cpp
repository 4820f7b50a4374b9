#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "conversion/conversion_engine.h"
#include "conversion/dxf_header_slots.h"
#include "platform/file_system.h"
#include "support/memory_file_system.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

constexpr const char* kSource = "/job/in/teil.fmc";
constexpr const char* kTarget = "/job/out/teil.dxf";

// Two layers, a line, a point and a layer block after the elements that use it.
const std::string kDrawing =
    "[LAYER]\r\nNAME=Kontur\r\nFCOL=12\r\n"
    "[NCAD400]\r\nLAYER=Kontur\r\nSPX=0\r\nSPY=0\r\nEPX=10\r\nEPY=0\r\n"
    "[NCAD404]\r\nLAYER=Spaet\r\nX=5\r\nY=7\r\n"
    "[LAYER]\r\nNAME=Spaet\r\nFCOL=3\r\n";

class ConversionJob : public ::testing::Test {
 protected:
  ConversionJob() : engine(fs) { engine.GeneratorComment = "Generator: test"; }

  void Convert(const std::string& source_text) {
    fs.files[kSource] = source_text;
    result = engine.ConvertFile(request);
  }
  bool TargetExists() const { return fs.files.count(kTarget) != 0; }

  MemoryFileSystem fs;
  ConversionEngine engine;
  ConversionRequest request{kSource, kTarget};
  ConversionResult result;
};

TEST_F(ConversionJob, ConvertsAndRegistersLayersFromTheWholeFileFirst) {
  Convert(kDrawing);
  EXPECT_EQ(result.code, 0);
  ASSERT_TRUE(TargetExists());
  EXPECT_EQ(result.layers.Layers[9].Name, "KONTUR");
  EXPECT_EQ(result.layers.Layers[10].Name, "SPAET");
  const std::string& dxf = fs.files[kTarget];
  EXPECT_NE(dxf.find("POINT\r\n  8\r\nSPAET\r\n"), std::string::npos);
  EXPECT_NE(dxf.find("LINE\r\n  8\r\nKONTUR\r\n"), std::string::npos);
  EXPECT_TRUE(dxf.ends_with("ENDSEC\r\n  0\r\nEOF\r\n"));
  EXPECT_TRUE(fs.folders.count("/job/out/") || fs.folders.count("/job/out"));
}

TEST_F(ConversionJob, SourceWithoutBlocksGivesACompleteEmptyDocument) {
  Convert("Kopfzeile\r\nnoch eine\r\nX=1\r\n");
  EXPECT_EQ(result.code, 0);
  ASSERT_TRUE(TargetExists());
  EXPECT_NE(fs.files[kTarget].find("ENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n"),
            std::string::npos);
}

TEST_F(ConversionJob, CheckTargetOnlyReportsAnExistingTargetAndTouchesNothing) {
  fs.files[kTarget] = "alt";
  request.check_target_only = true;
  Convert(kDrawing);
  EXPECT_EQ(result.code, 12);
  EXPECT_EQ(fs.files[kTarget], "alt");
  EXPECT_EQ(result.source_line_count, 0u);
}

TEST_F(ConversionJob, CheckTargetOnlyWithMissingTargetReadsNothing) {
  Convert(kDrawing);
  ASSERT_EQ(result.source_line_count, 16u);
  fs.files.erase(kTarget);
  request.check_target_only = true;
  fs.files[kSource] = "[NCAD404]\r\n";
  result = engine.ConvertFile(request);
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.source_line_count, 0u);
  EXPECT_EQ(result.last_source_line, "FCOL=3") << "the line of the earlier job stays";
  EXPECT_FALSE(TargetExists());
}

TEST_F(ConversionJob, UnreadableSourceGives50AndKeepsTheLastLineOfAnEarlierJob) {
  Convert("eins\r\nzwei\r\ndrei\r\nletzte");
  ASSERT_EQ(result.code, 0);
  request.source = "/job/in/fehlt.fmc";
  result = engine.ConvertFile(request);
  EXPECT_EQ(result.code, 50);
  EXPECT_EQ(result.source_line_count, 0u);
  EXPECT_EQ(result.last_source_line, "letzte");
  EXPECT_NE(StatusText(request, result).find("(letzte)\r\n"), std::string::npos);
}

// A FIFO, socket or device is refused unread, in both ways of reading, and says why; nothing is
// written.
TEST_F(ConversionJob, ASourceThatIsNoRegularFileGives50WithItsReasonAndTouchesNoTarget) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    engine.DebugMode = debug;
    fs.not_regular.insert(kSource);
    fs.files.erase(kTarget);
    result = engine.ConvertFile(request);
    EXPECT_EQ(result.code, 50);
    EXPECT_TRUE(result.source_not_regular);
    EXPECT_EQ(result.source_line_count, 0u);
    EXPECT_FALSE(TargetExists());

    fs.not_regular.clear();
    Convert(kDrawing);
    EXPECT_EQ(result.code, 0);
    EXPECT_FALSE(result.source_not_regular);
  }
}

// A source that is one line without end, as from a device or a runaway writer: the stop command
// must end the job although no block ever completes. The reader asks for the stop itself once
// it has given kStopAfter bytes, and ends the text long after, so that a job that does not see
// the stop ends as well (with another code).
class EndlessLineFileSystem : public MemoryFileSystem {
 public:
  static constexpr std::size_t kStopAfter = 8u << 20;
  static constexpr std::size_t kTextEnd = 256u << 20;

  std::unique_ptr<ReadingFile> OpenForReading(const std::string&, IoResult& result) override {
    result = 0;
    return std::make_unique<Reader>(*this);
  }
  // The flag the reader sets: the engine's StopRequested.
  std::atomic<bool>* stop = nullptr;
  std::size_t given = 0;

 private:
  class Reader : public ReadingFile {
   public:
    explicit Reader(EndlessLineFileSystem& fs) : fs_(fs) {}
    const FileStamp& Stamp() const override { return stamp_; }
    IoResult Read(char* bytes, std::size_t max_bytes, std::size_t& got) override {
      got = std::min(max_bytes, kTextEnd - std::min(kTextEnd, fs_.given));
      std::memset(bytes, 'x', got);
      fs_.given += got;
      if (fs_.given >= kStopAfter) *fs_.stop = true;
      return 0;
    }
    IoResult Close() override { return 0; }

   private:
    EndlessLineFileSystem& fs_;
    FileStamp stamp_;
  };
};

TEST(EndlessLine, TheStopCommandEndsTheJobInTheMiddleOfOneLine) {
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    EndlessLineFileSystem fs;
    ConversionEngine engine(fs);
    engine.ConversionThreads = threads;
    fs.stop = &engine.StopRequested;
    const ConversionResult result = engine.ConvertFile({"/endless.fmc", "/out/endless.dxf"});
    EXPECT_EQ(result.code, 11);
    EXPECT_LT(fs.given, EndlessLineFileSystem::kTextEnd);
    EXPECT_EQ(fs.files.count("/out/endless.dxf"), 0u);
  }
}

TEST_F(ConversionJob, ReadAndCloseFailuresOfTheSource) {
  fs.faults.fail_read = true;
  Convert(kDrawing);
  EXPECT_EQ(result.code, 51);
  fs.faults.fail_read = false;
  fs.faults.fail_close_read = true;
  Convert(kDrawing);
  EXPECT_EQ(result.code, 52);
  EXPECT_FALSE(TargetExists());
}

TEST_F(ConversionJob, ShortSourcesGive55AndRemoveAnExistingTargetUnlessDebugging) {
  for (const char* text : {"", "[NCAD400]", "[NCAD400]\r\nX=1\r\n"}) {
    SCOPED_TRACE(text);
    fs.files[kTarget] = "alt";
    engine.DebugMode = false;
    Convert(text);
    EXPECT_EQ(result.code, 55);
    EXPECT_FALSE(TargetExists());

    fs.files[kTarget] = "alt";
    engine.DebugMode = true;
    Convert(text);
    EXPECT_EQ(result.code, 55);
    EXPECT_EQ(fs.files[kTarget], "alt");
  }
}

TEST_F(ConversionJob, ProcessesEventsOncePerBlockInEachPass) {
  int calls = 0;
  engine.ProcessEvents = [&] { ++calls; };
  Convert(kDrawing);  // four blocks
  EXPECT_EQ(calls, 8);
}

TEST_F(ConversionJob, StopInTheFirstPassCompletesTheLayerTableButWritesNoTarget) {
  fs.files[kTarget] = "alt";
  engine.ProcessEvents = [&] { engine.StopRequested = true; };
  Convert(kDrawing);
  EXPECT_EQ(result.code, 11);
  EXPECT_FALSE(TargetExists());
  // The pass ends at the block after the stop; the first "[LAYER]" block was still acted on.
  EXPECT_EQ(result.layers.Layers[9].Name, "KONTUR");
  EXPECT_EQ(result.layers.Layers[9].AciColour, 1);
  EXPECT_EQ(result.layers.Layers[0].AciColour, 7);
  EXPECT_FALSE(fs.folders.count("/job/out/") || fs.folders.count("/job/out"));
}

TEST_F(ConversionJob, StopInTheSecondPassWritesTheCurrentBlockFirst) {
  int calls = 0;
  engine.DebugMode = true;  // keep the partial target to look at it
  engine.ProcessEvents = [&] {
    if (++calls == 6) engine.StopRequested = true;  // second block of the second pass
  };
  Convert(kDrawing);
  EXPECT_EQ(result.code, 11);
  ASSERT_TRUE(TargetExists());
  const std::string& dxf = fs.files[kTarget];
  EXPECT_NE(dxf.find("LINE\r\n"), std::string::npos);
  EXPECT_EQ(dxf.find("POINT\r\n"), std::string::npos);
  EXPECT_EQ(dxf.find("EOF"), std::string::npos);
  EXPECT_NE(dxf.find(dxf_head::kSlotPlaceholder), std::string::npos)
      << "a failed job is never patched";

  engine.DebugMode = false;
  engine.StopRequested = false;
  calls = 0;
  Convert(kDrawing);
  EXPECT_EQ(result.code, 11);
  EXPECT_FALSE(TargetExists());
}

TEST_F(ConversionJob, AWriteFailureInTheStoppedBlockReplacesTheStop) {
  int calls = 0;
  engine.ProcessEvents = [&] {
    if (++calls == 6) engine.StopRequested = true;  // the LINE block of the second pass
  };
  Convert(kDrawing);
  ASSERT_EQ(result.code, 11);
  // Nothing is written after the stopped block, so the last write was the LINE's last line.
  const int writes_until_stop = fs.write_count();

  engine.StopRequested = false;
  calls = 0;
  fs.ResetCounters();
  fs.faults.fail_write_number = writes_until_stop;
  Convert(kDrawing);
  EXPECT_EQ(result.code, 80);
}

TEST_F(ConversionJob, FailedCreateAndCloseOfTheTarget) {
  fs.faults.fail_create = true;
  Convert(kDrawing);
  EXPECT_EQ(result.code, 60);
  fs.faults.fail_create = false;
  fs.faults.fail_close = true;
  Convert(kDrawing);
  EXPECT_EQ(result.code, 67);
  EXPECT_FALSE(TargetExists());
  fs.faults.fail_close = false;
  fs.faults.fail_create_folders = true;
  Convert(kDrawing);
  EXPECT_EQ(result.code, 70);
}

// The document is written under a hidden name; the target keeps what it held until the
// document is complete and patched, so that no moment shows a torn target under its name.
TEST_F(ConversionJob, TargetKeepsItsOldContentUntilTheDocumentIsComplete) {
  fs.files[kTarget] = "alt";
  int checks = 0;
  engine.ProcessEvents = [&] {
    EXPECT_EQ(fs.files[kTarget], "alt");
    ++checks;
  };
  Convert(kDrawing);
  ASSERT_EQ(result.code, 0);
  EXPECT_EQ(checks, 8);
  EXPECT_TRUE(fs.files[kTarget].ends_with("EOF\r\n"));
  EXPECT_EQ(fs.files[kTarget].find("0000000000"), std::string::npos);
  EXPECT_EQ(fs.files.size(), 2u) << "a pending file was left behind";
}

// The final rename is the last write step: it fails like the patch, with 64, and the job
// leaves no target, an old one included; in debug mode the old one stays, as the rename
// that would put the partial output there fails as well.
TEST_F(ConversionJob, FailedFinalRenameGives64AndLeavesNoTarget) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    fs.files[kTarget] = "alt";
    fs.faults.fail_publish = true;
    engine.DebugMode = debug;
    Convert(kDrawing);
    EXPECT_EQ(result.code, 64);
    EXPECT_NE(StatusText(request, result).find(" Fehler beim Schreiben der DXF-Datei!\r\n"),
              std::string::npos);
    if (debug) {
      EXPECT_EQ(fs.files[kTarget], "alt");
    } else {
      EXPECT_FALSE(TargetExists());
    }
    EXPECT_EQ(fs.files.size(), debug ? 2u : 1u) << "a pending file was left behind";
  }
}

TEST_F(ConversionJob, SyncToDiskReachesTheFinalRenameOnly) {
  Convert(kDrawing);
  EXPECT_EQ(fs.synced_publishes, 0);
  engine.SyncToDisk = true;
  Convert(kDrawing);
  ASSERT_EQ(result.code, 0);
  EXPECT_EQ(fs.synced_publishes, 1);
}

TEST_F(ConversionJob, TargetWithoutFolderPartIsAFolderFailure) {
  request.target = "teil.dxf";
  Convert(kDrawing);
  EXPECT_EQ(result.code, 70);
}

// Outside debug mode the source is read window by window; through a buffer of a few bytes
// every block and line end meets a window's edge somewhere. The document, the result and the
// last line stay those of the whole source, which debug mode reads at once.
TEST_F(ConversionJob, ASourceReadThroughATinyBufferGivesTheSameDocument) {
  const std::string texts[] = {
      kDrawing,
      "Kopf\r\n[NCAD403]\r\nMPX=1\r\nMPY=1\r\nRAD=2\r\n[NCAD403]\r\nSPX=3\r\nSPY=1\r\nEPX=1\r\n"
      "EPY=3\r\n[NCAD400]\r\nEPX=" +
          std::string(120, '4') + "\r\nEPY=2",
      "[NCAD404]\r\nX=1\r\nY=2\r\n[NCAD404]\r\nLAYER=Spaet\r\nX=3\x1A\r\n[NCAD404]\r\nX=9\r\n",
  };
  for (const std::string& text : texts) {
    engine.DebugMode = true;
    Convert(text);
    ASSERT_EQ(result.code, 0);
    const std::string whole_read = fs.files[kTarget];
    const std::string last_line = result.last_source_line;
    engine.DebugMode = false;
    for (std::size_t buffer : {1u, 2u, 5u, 11u, 12u, 13u, 64u}) {
      SCOPED_TRACE(std::to_string(buffer) + " " + text.substr(0, 20));
      engine.SourceBufferBytes = buffer;
      Convert(text);
      EXPECT_EQ(result.code, 0);
      EXPECT_EQ(fs.files[kTarget], whole_read);
      EXPECT_EQ(result.last_source_line, last_line);
    }
  }
}

// A source changed between the passes would give a document of neither version: the second
// pass notices (size, time or in the end the bytes) and the job fails with 51, leaving no
// target. The source is replaced while the first pass handles its last block.
TEST_F(ConversionJob, ASourceChangedBetweenThePassesGives51AndNoTarget) {
  const std::string same_size = std::string(kDrawing).replace(kDrawing.find("EPX=10"), 6, "EPX=20");
  const struct {
    const char* name;
    std::string replacement;
    bool same_time;
  } cases[] = {
      {"OtherSize", kDrawing + "[NCAD404]\r\nX=1\r\nY=1\r\n", false},
      {"SameSizeOtherTime", same_size, false},
      // Size and time stay (a coarse clock): only the bytes tell.
      {"SameSizeAndTime", same_size, true},
      {"Removed", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs.files[kTarget] = "alt";
    fs.modified_times.clear();
    if (c.same_time) fs.modified_times[kSource] = 1;
    engine.SourceBufferBytes = 16;  // several windows, read again in the second pass
    int calls = 0;
    engine.ProcessEvents = [&] {
      if (++calls != 4) return;  // the last block of the first pass
      if (std::string(c.name) == "Removed") {
        fs.files.erase(kSource);
      } else {
        fs.files[kSource] = c.replacement;
      }
    };
    Convert(kDrawing);
    EXPECT_EQ(result.code, 51);
    EXPECT_FALSE(TargetExists());
    EXPECT_NE(StatusText(request, result).find(" Fehler beim Lesen der Quelldatei!\r\n"),
              std::string::npos);
  }
}

TEST_F(ConversionJob, ASourceThatFitsTheBufferIsReadOnce) {
  int calls = 0;
  engine.ProcessEvents = [&] {
    if (++calls == 4) fs.files[kSource] = "ganz\r\nanders\r\n";
  };
  Convert(kDrawing);
  EXPECT_EQ(result.code, 0);
  EXPECT_NE(fs.files[kTarget].find("POINT\r\n  8\r\nSPAET\r\n"), std::string::npos);
}

TEST_F(ConversionJob, ReadFailuresOfAStreamedSource) {
  engine.SourceBufferBytes = 16;
  fs.faults.fail_read = true;  // halfway through the first pass
  Convert(kDrawing);
  EXPECT_EQ(result.code, 51);
  EXPECT_FALSE(TargetExists());
  fs.faults.fail_read = false;

  fs.files[kTarget] = "alt";
  int calls = 0;
  engine.ProcessEvents = [&] {
    if (++calls == 4) fs.faults.fail_open_read = true;  // the second pass cannot open it
  };
  Convert(kDrawing);
  EXPECT_EQ(result.code, 51);
  EXPECT_FALSE(TargetExists());
}

TEST(ConversionJobOnDisk, CreatesMissingNestedTargetFolders) {
  TempFolder dir;
  const auto fs = MakeNativeFileSystem();
  ConversionEngine engine(*fs);
  const ConversionRequest request{dir / "teil.fmc", dir / "a/b/c/teil.dxf"};
  WriteFileBytes(request.source, kDrawing);
  EXPECT_EQ(engine.ConvertFile(request).code, 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(request.target));
}

TEST(ConversionJobOnDisk, FolderPartThatIsAFileGives70) {
  TempFolder dir;
  const auto fs = MakeNativeFileSystem();
  ConversionEngine engine(*fs);
  const ConversionRequest request{dir / "teil.fmc", dir / "datei/teil.dxf"};
  WriteFileBytes(request.source, kDrawing);
  WriteFileBytes(dir / "datei", "kein Ordner");
  EXPECT_EQ(engine.ConvertFile(request).code, 70);
  EXPECT_EQ(ReadFileBytes(dir / "datei"), "kein Ordner");
}

TEST(ConversionJobOnDisk, TargetThatIsTheSourceIsRefusedAndKept) {
  TempFolder dir;
  const auto fs = MakeNativeFileSystem();
  ConversionEngine engine(*fs);
  const std::string source = dir / "teil.dxf";
  WriteFileBytes(source, kDrawing);
  std::filesystem::create_symlink(source, dir / "link.dxf");
  for (const std::string& target : {source, dir / "./teil.dxf", dir / "link.dxf"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(engine.ConvertFile({source, target}).code, 60);
    EXPECT_EQ(ReadFileBytes(source), kDrawing);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.dxf"));
  }
}

// The text is made from the code, the two paths and the line read last only.
TEST(StatusText, LinesByCode) {
  const std::string head = " Quelldatei: /q/a.fmc\r\n Zieldatei:  /z/a.dxf\r\n";
  const struct {
    ResultCode code;
    const char* last_line;
    std::string text;
  } cases[] = {
      {0, "zwei", "Fehlerstatus: 0\r\n" + head + " Datei wurde fehlerfrei konvertiert!\r\n"},
      {10, "zwei",
       "Fehlerstatus: 10\r\n" + head + " Konvertierung durch Benutzer abgebrochen! \r\n"},
      {12, "zwei", "Fehlerstatus: 12\r\n" + head + " Zieldatei bereits vorhanden! \r\n"},
      {13, "zwei", "Fehlerstatus: 13\r\n" + head + " Unbekannter Fehler!\r\n"},
      // From 20 on the line read last follows, in brackets, also when it is empty.
      {20, "zwei", "Fehlerstatus: 20\r\n" + head + " Unbekannter Fehler!\r\n(zwei)\r\n"},
      {50, "", "Fehlerstatus: 50\r\n" + head + " Fehler beim Lesen der Quelldatei!\r\n()\r\n"},
      {53, "zwei", "Fehlerstatus: 53\r\n" + head + " Unbekannter Fehler!\r\n(zwei)\r\n"},
      {55, "zwei",
       "Fehlerstatus: 55\r\n" + head + " Quelldatei hat weniger als 3 Zeilen!\r\n(zwei)\r\n"},
      {64, "X=1",
       "Fehlerstatus: 64\r\n" + head + " Fehler beim Schreiben der DXF-Datei!\r\n(X=1)\r\n"},
      {-1, "zwei", "Fehlerstatus: -1\r\n" + head + " Unbekannter Fehler!\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatusText(c.code, "/q/a.fmc", "/z/a.dxf", c.last_line), c.text) << c.code;
  }
}

// A job's result carries what its text needs: the 55 of a two-line source shows its last line,
// and the target test that follows shows none.
TEST(StatusText, OfAJobsResult) {
  MemoryFileSystem fs;
  ConversionEngine engine(fs);
  ConversionRequest request{"/q/a.fmc", "/z/a.dxf"};
  fs.files["/q/a.fmc"] = "eins\r\nzwei\r\n";
  EXPECT_EQ(StatusText(request, engine.ConvertFile(request)),
            "Fehlerstatus: 55\r\n Quelldatei: /q/a.fmc\r\n Zieldatei:  /z/a.dxf\r\n"
            " Quelldatei hat weniger als 3 Zeilen!\r\n(zwei)\r\n");

  fs.files["/z/a.dxf"] = "da";
  request.check_target_only = true;
  EXPECT_EQ(StatusText(request, engine.ConvertFile(request)),
            "Fehlerstatus: 12\r\n Quelldatei: /q/a.fmc\r\n Zieldatei:  /z/a.dxf\r\n"
            " Zieldatei bereits vorhanden! \r\n");
}

TEST(StatusText, MessageRanges) {
  const struct {
    int code;
    const char* message;
  } cases[] = {
      {0, "Datei wurde fehlerfrei konvertiert!"},
      {10, "Konvertierung durch Benutzer abgebrochen! "},
      {11, "Konvertierung durch Benutzer abgebrochen! "},
      {12, "Zieldatei bereits vorhanden! "},
      {13, "Unbekannter Fehler!"},
      {50, "Fehler beim Lesen der Quelldatei!"},
      {52, "Fehler beim Lesen der Quelldatei!"},
      {53, "Unbekannter Fehler!"},
      {55, "Quelldatei hat weniger als 3 Zeilen!"},
      {60, "Fehler beim Schreiben der DXF-Datei!"},
      {67, "Fehler beim Schreiben der DXF-Datei!"},
      {68, "Unbekannter Fehler!"},
      {71, "Fehler! Kann Zielordner nicht erstellen!"},
      {80, "Fehler beim Schreiben der DXF-Datei!"},
      {86, "Fehler beim Schreiben der DXF-Datei!"},
      {87, "Unbekannter Fehler!"},
      {-1, "Unbekannter Fehler!"},
  };
  for (const auto& c : cases) EXPECT_STREQ(ResultMessage(c.code), c.message) << c.code;
}

}  // namespace
}  // namespace korvane
