#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

#include "cli/parallel_runner.h"
#include "cli/progress_bar.h"
#include "cli_fixture.h"

namespace korvane::testing {
namespace {

namespace fsys = std::filesystem;

class ParallelRun : public CliTest {
 protected:
  // A tree of good, too short and arc-heavy sources; the sources are named so that targets of
  // two of them collide.
  void MakeTree() {
    for (int i = 0; i < 40; ++i) {
      const std::string folder = "tree/g" + std::to_string(i % 5) + "/";
      const std::string& drawing = i % 7 == 3 ? kTooShort : (i % 2 ? kDrawing : kOtherDrawing);
      Put(folder + "teil" + std::to_string(i) + ".fmc", drawing);
    }
    Put("tree/g1/doppelt.FMC", kDrawing);
    Put("tree/g1/doppelt.fmc", kOtherDrawing);
  }

  void RemoveTargets() {
    for (const auto& entry : fsys::recursive_directory_iterator(dir.path() / "tree")) {
      if (entry.path().extension() == ".dxf") fsys::remove(entry.path());
    }
  }
};

TEST_F(ParallelRun, OutputsAndTextAreTheSameForEveryWorkerCount) {
  MakeTree();
  const std::vector<std::string> sources = {dir / "tree", dir / "fehlt.fmc", dir / "tree/g2"};
  std::optional<CommandRun> first;
  std::map<std::string, std::string> first_tree;
  for (const char* jobs : {"1", "4", "2", "3"}) {
    SCOPED_TRACE(jobs);
    RemoveTargets();
    std::vector<std::string> args = {"-j", jobs, "--overwrite"};
    args.insert(args.end(), sources.begin(), sources.end());
    const CommandRun run = Convert(args);
    EXPECT_EQ(run.exit_code, 1);
    const auto tree = TreeContent(dir.path() / "tree");
    if (!first) {
      first = run;
      first_tree = tree;
      // Failures are among the results: missing source and sources that are too short.
      EXPECT_NE(run.out.find("Fehlerstatus: 50\r\n"), std::string::npos);
      EXPECT_NE(run.out.find("Fehlerstatus: 55\r\n"), std::string::npos);
      continue;
    }
    EXPECT_EQ(run.out, first->out);
    EXPECT_EQ(tree, first_tree);
  }
}

// A job alone gets the cores that -j allows for its passes: a source of several chunks gives
// the same target and result text on one thread and on several (whether it is large enough
// to go in chunks or not, the engine's tests show both ways).
TEST_F(ParallelRun, ALargeSourceAloneGivesTheSameTargetForEveryWorkerCount) {
  std::string source = "[LAYER]\r\nNAME=Kontur\r\nFCOL=12\r\n";
  for (int i = 0; source.size() < 3 * 1024 * 1024; ++i) {
    const std::string n = std::to_string(i);
    source += "[NCAD400]\r\nSPX=" + n + "\r\nSPY=0\r\nEPX=" + n + ".5\r\nEPY=1\r\n";
    source += "[NCAD403]\r\nMPX=" + n + "\r\nMPY=2\r\n";
    if (i % 1000 == 0) source += "RAD=" + std::to_string(i % 7 + 1) + "\r\nLAYER=Kontur\r\n";
  }
  Put("gross.fmc", source);
  std::optional<CommandRun> first;
  std::string first_target;
  for (const char* jobs : {"1", "2", "3"}) {
    SCOPED_TRACE(jobs);
    const CommandRun run = Convert({"-j", jobs, "--overwrite", dir / "gross.fmc"});
    EXPECT_EQ(run.exit_code, 0);
    if (!first) {
      first = run;
      first_target = Read("gross.dxf");
      EXPECT_GT(first_target.size(), source.size());
      continue;
    }
    EXPECT_EQ(run.out, first->out);
    EXPECT_EQ(Read("gross.dxf"), first_target);
  }
}

TEST(SameTargetPredecessors, EachJobWaitsForTheLastEarlierJobOnItsTarget) {
  const std::vector<PlannedJob> jobs = {
      {"/a/1.fmc", "/out/teil.dxf", 1},   {"/a/2.fmc", "/out/anders.dxf", 2},
      {"/b/1.fmc", "/out/./teil.dxf", 3}, {"/c/1.fmc", "/out/x/../teil.dxf", 4},
      {"/d/1.fmc", "/out/Teil.dxf", 5},   {"/e/1.fmc", "/out/anders.dxf", 6},
  };
  // Spellings of one path count as one target; other letter case is another file here.
  EXPECT_EQ(SameTargetPredecessors(jobs), (std::vector<std::ptrdiff_t>{-1, -1, 0, 2, -1, 1}));
}

#ifdef _WIN32
TEST(SameTargetPredecessors, SlashAndBackslashNameOneTargetOnWindows) {
  const std::vector<PlannedJob> jobs = {
      {"C:\\a\\1.fmc", "C:\\x\\dxf\\tief\\a.dxf", 1},
      {"C:\\b\\1.fmc", "C:\\x\\dxf/tief\\a.dxf", 2},
      {"C:\\c\\1.fmc", "C:/x/dxf/tief/a.dxf", 3},
      {"C:\\d\\1.fmc", "C:/x/dxf/a.dxf", 4},
  };
  EXPECT_EQ(SameTargetPredecessors(jobs), (std::vector<std::ptrdiff_t>{-1, 0, 1, -1}));
}
#endif

TEST(ProgressLine, ShowsTheBarCountsAndRate) {
  struct Case {
    std::size_t done, total, failed;
    double seconds;
    const char* line;
  };
  const Case cases[] = {
      {0, 2000, 0, 0.0, "[..............................] 0/2000 files, 0 failed, 0.0 files/s"},
      {1000, 2000, 3, 2.0,
       "[###############...............] 1000/2000 files, 3 failed, 500.0 files/s"},
      {2000, 2000, 0, 4.0,
       "[##############################] 2000/2000 files, 0 failed, 500.0 files/s"},
      {0, 0, 0, 0.5, "[##############################] 0/0 files, 0 failed, 0.0 files/s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressLine(c.done, c.total, c.failed, c.seconds), c.line);
  }
}

TEST_F(ParallelRun, ProgressGoesToStderrOnlyWhenAsked) {
  Put("a.fmc", kDrawing);
  Put("b.fmc", kTooShort);
  CommandRun run = Convert({"--progress", dir / "a.fmc", dir / "b.fmc"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("] 2/2 files, 1 failed, "), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("files/s"), std::string::npos);

  run = Convert({"--overwrite", dir / "a.fmc", dir / "b.fmc"});
  EXPECT_EQ(run.err.find("files/s"), std::string::npos);
}

}  // namespace
}  // namespace korvane::testing
