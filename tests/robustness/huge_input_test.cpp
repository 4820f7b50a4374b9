// Inputs far beyond any real drawing: two million layer blocks, a line of 100 MB, a file of
// 1 GB and one of a billion empty lines. They take minutes and gigabytes, so they run only when
// KORVANE_HUGE_INPUT=1 is set (the extra CI stage in scripts/ci-extra.sh does). Each conversion
// runs in a child process, whose peak memory and time are measured and reported; the bounds are
// generous guards against runaway growth, not speed targets.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

#include "conversion/conversion_engine.h"
#include "platform/file_system.h"
#include "support/child_process.h"
#include "support/dxf_checks.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fsys = std::filesystem;
using testing::ChildOutcome;
using testing::CountEntities;
using testing::DocumentFault;
using testing::ReadFileBytes;
using testing::RunInChild;
using testing::TempFolder;

constexpr std::uintmax_t kMiB = 1024 * 1024;

bool HugeInputEnabled() {
  const char* flag = std::getenv("KORVANE_HUGE_INPUT");
  return flag != nullptr && std::string(flag) == "1";
}

// Writes the file piece by piece: next_piece fills the next piece, or returns false at the end.
void StreamFile(const std::string& path, const std::function<bool(std::string&)>& next_piece) {
  std::ofstream out(path, std::ios::binary);
  std::string piece;
  while (next_piece(piece)) {
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    piece.clear();
  }
  ASSERT_TRUE(out.good()) << path;
}

class HugeInput : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HugeInputEnabled()) GTEST_SKIP() << "set KORVANE_HUGE_INPUT=1 to run the huge inputs";
  }

  // Converts the source in a child and reports what it cost.
  ChildOutcome Convert() {
    const ChildOutcome outcome = RunInChild([&] {
      const auto fs = MakeNativeFileSystem();
      ConversionEngine engine(*fs);
      return static_cast<int>(engine.ConvertFile({source, target}).code);
    });
    const auto source_mib = fsys::file_size(source) / kMiB;
    std::cout << "[ measured ] " << ::testing::UnitTest::GetInstance()->current_test_info()->name()
              << ": source " << source_mib << " MiB, " << outcome.seconds << " s, peak RSS "
              << outcome.max_rss_kb / 1024 << " MiB\n";
    ::testing::Test::RecordProperty("seconds", std::to_string(outcome.seconds));
    ::testing::Test::RecordProperty("peak_rss_mib", std::to_string(outcome.max_rss_kb / 1024));
    return outcome;
  }

  // Memory may grow with the source, but only by a small factor.
  void ExpectBounded(const ChildOutcome& outcome, double max_seconds) {
    const std::uintmax_t limit_kb = (4 * fsys::file_size(source) + 256 * kMiB) / 1024;
    EXPECT_LE(static_cast<std::uintmax_t>(outcome.max_rss_kb), limit_kb);
    EXPECT_LE(outcome.seconds, max_seconds);
  }

  TempFolder dir;
  std::string source = dir / "gross.fmc";
  std::string target = dir / "gross.dxf";
};

TEST_F(HugeInput, TwoMillionLayerBlocksKeepTheFirst21) {
  constexpr int kLayers = 2'000'000;
  int next = 0;
  StreamFile(source, [&](std::string& piece) {
    if (next == kLayers) return false;
    for (int end = std::min(next + 10'000, kLayers); next < end; ++next) {
      piece += "[LAYER]\r\nNAME=Schicht" + std::to_string(next) +
               "\r\nFCOL=" + std::to_string(next % 16) + "\r\n";
    }
    if (next == kLayers) {
      piece +=
          "[NCAD404]\r\nLAYER=Schicht20\r\nX=1\r\nY=2\r\n"
          "[NCAD404]\r\nLAYER=Schicht21\r\nX=3\r\nY=4\r\n";
    }
    return true;
  });

  const ChildOutcome outcome = Convert();
  ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
  EXPECT_EQ(outcome.exit_code, 0);
  ExpectBounded(outcome, 300);

  const std::string dxf = ReadFileBytes(target);
  EXPECT_EQ(DocumentFault(dxf), "");
  // Layer "0", the three built-in layers and the first 21 of the file.
  EXPECT_EQ(CountEntities(dxf, "LAYER"), 25);
  EXPECT_NE(dxf.find("\r\nSCHICHT20\r\n"), std::string::npos);
  EXPECT_EQ(dxf.find("\r\nSCHICHT21\r\n"), std::string::npos);
  EXPECT_NE(dxf.find("POINT\r\n  8\r\nSCHICHT20\r\n"), std::string::npos);
  EXPECT_NE(dxf.find("POINT\r\n  8\r\nKorvane\r\n 10\r\n3\r\n"), std::string::npos);
}

TEST_F(HugeInput, LinesOf100MegabytesAreValuesLikeAnyOther) {
  constexpr std::size_t kLong = 100 * kMiB;
  int step = 0;
  StreamFile(source, [&](std::string& piece) {
    switch (step++) {
      case 0:
        piece = "[NCAD404]\r\nLAYER=";
        return true;
      case 1:
        piece.assign(kLong, 'a');
        return true;  // a layer nobody defined
      case 2:
        piece = "\r\nX=1\r\nY=2\r\n[NCAD404]\r\nX=";
        return true;
      case 3:
        piece.assign(kLong, '7');
        return true;  // a number far too large
      case 4:
        piece = "\r\nY=3\r\n";
        return true;
      default:
        return false;
    }
  });

  const ChildOutcome outcome = Convert();
  ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
  EXPECT_EQ(outcome.exit_code, 0);
  ExpectBounded(outcome, 300);

  const std::string dxf = ReadFileBytes(target);
  EXPECT_EQ(DocumentFault(dxf), "");
  EXPECT_EQ(CountEntities(dxf, "POINT"), 1);
  EXPECT_NE(dxf.find("POINT\r\n  8\r\nKorvane\r\n 10\r\n1\r\n 20\r\n2\r\n"), std::string::npos);
}

TEST_F(HugeInput, AFileOfOneGigabyte) {
  // A drawing of ordinary elements on a few layers, repeated up to 1 GiB.
  const std::string layers =
      "[LAYER]\r\nNAME=Kontur\r\nFCOL=12\r\n[LAYER]\r\nNAME=Bohrung\r\nFCOL=10\r\n";
  std::uintmax_t written = 0;
  long long n = 0;
  StreamFile(source, [&](std::string& piece) {
    if (written >= 1024 * kMiB) return false;
    if (n == 0) piece = layers;
    while (piece.size() < 4 * kMiB) {
      const std::string i = std::to_string(n++ % 100000);
      piece += "[NCAD400]\r\nLAYER=Kontur\r\nSPX=" + i + "\r\nSPY=0\r\nEPX=" + i +
               ".5\r\nEPY=10\r\n"
               "[NCAD403]\r\nLAYER=Bohrung\r\nMPX=" +
               i +
               "\r\nMPY=5\r\nRAD=0.25\r\n"
               "[NCAD404]\r\nX=" +
               i + "\r\nY=-5\r\n[CAM]\r\nWZ=3\r\n";
    }
    written += piece.size();
    return true;
  });
  ASSERT_GE(fsys::file_size(source), 1024 * kMiB);

  const ChildOutcome outcome = Convert();
  ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
  EXPECT_EQ(outcome.exit_code, 0);
  ExpectBounded(outcome, 1800);

  // The document is too big to hold here twice: check its head and its end.
  std::ifstream in(target, std::ios::binary);
  std::string head(600, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  EXPECT_EQ(testing::HeaderSlotFault(head), "");
  // Circles of radius 0.25 about x = 0 to 99999, lines up to x = 99999.5, y from -5 to 10.
  EXPECT_NE(head.find("$EXTMIN\r\n10\r\n    -0.250\r\n20\r\n    -5.000\r\n9\r\n"
                      "$EXTMAX\r\n10\r\n 99999.500\r\n20\r\n    10.000\r\n"),
            std::string::npos)
      << head;
  in.seekg(-32, std::ios::end);
  std::string tail(32, '\0');
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  EXPECT_TRUE(tail.ends_with("ENDSEC\r\n  0\r\nEOF\r\n")) << tail;
}

// The most lines a gigabyte can hold: the line index, not the text, decides the memory.
TEST_F(HugeInput, AGigabyteOfEmptyLines) {
  std::uintmax_t written = 0;
  StreamFile(source, [&](std::string& piece) {
    if (written >= 1024 * kMiB) return false;
    piece.assign(4 * kMiB, '\n');
    written += piece.size();
    return true;
  });

  const ChildOutcome outcome = Convert();
  ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
  EXPECT_EQ(outcome.exit_code, 0);
  ExpectBounded(outcome, 1800);

  const std::string dxf = ReadFileBytes(target);
  EXPECT_EQ(DocumentFault(dxf), "");
  EXPECT_TRUE(dxf.ends_with("ENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n"));
}

}  // namespace
}  // namespace korvane
