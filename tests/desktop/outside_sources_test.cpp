// Sources handed to the program from outside: files and folders dropped on the job table, and
// the job list, files and folders named on the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "desktop/outside_paths.h"
#include "logic_fixture.h"
#include "persistence/settings_record.h"
#include "support/temp_folder.h"

namespace korvane::testing {
namespace {

using Paths = std::vector<std::string>;

// ------------------------------------------------------------------ pure rules

TEST(StartArguments, DebugOnlyAsTheExactFirstArgument) {
  struct Case {
    Paths args;
    bool debug;
    Paths paths;
  };
  // "Debug" with a capital and "debug" in second place both stay ordinary paths. A recognised word
  // is taken out, so {"debug", "a.fmc", "dir"} leaves two paths. Nothing is sorted by kind yet:
  // "liste.krv" comes through as a plain path.
  const Case cases[] = {
      {{}, false, {}},
      {{"debug"}, true, {}},
      {{"debug", "a.fmc", "dir"}, true, {"a.fmc", "dir"}},
      {{"Debug", "a.fmc"}, false, {"Debug", "a.fmc"}},
      {{"a.fmc", "debug"}, false, {"a.fmc", "debug"}},
      {{"liste.krv"}, false, {"liste.krv"}},
  };
  for (const Case& c : cases) {
    const StartArguments start = ParseStartArguments(c.args);
    EXPECT_EQ(start.debug, c.debug) << ::testing::PrintToString(c.args);
    EXPECT_EQ(start.paths, c.paths) << ::testing::PrintToString(c.args);
  }
}

TEST(AbsolutePathFrom, RelativePathsStartAtTheWorkingFolder) {
  struct Case {
    const char* folder;
    const char* path;
    PathStyle style;
    const char* expected;
  };
  // The result is built as text: leading "./" pieces are dropped, three in a row included, while
  // ".." stays as written. A slash at the end of the folder is not doubled, and an empty folder
  // leaves the path relative. Under Windows rules a drive letter or a leading double backslash
  // already makes a path absolute.
  const Case cases[] = {
      {"/home/u", "a.fmc", PathStyle::Posix, "/home/u/a.fmc"},
      {"/home/u/", "sub/a.fmc", PathStyle::Posix, "/home/u/sub/a.fmc"},
      {"/home/u", "./././a.fmc", PathStyle::Posix, "/home/u/a.fmc"},
      {"/home/u", "../a.fmc", PathStyle::Posix, "/home/u/../a.fmc"},
      {"/home/u", "/srv/a.fmc", PathStyle::Posix, "/srv/a.fmc"},
      {"", "a.fmc", PathStyle::Posix, "a.fmc"},
      {"C:\\CNC", "a.fmc", PathStyle::Windows, "C:\\CNC\\a.fmc"},
      {"C:\\CNC", ".\\a.fmc", PathStyle::Windows, "C:\\CNC\\a.fmc"},
      {"C:\\CNC", "D:\\x\\a.fmc", PathStyle::Windows, "D:\\x\\a.fmc"},
      {"C:\\CNC", "\\\\server\\share\\a.fmc", PathStyle::Windows, "\\\\server\\share\\a.fmc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AbsolutePathFrom(c.folder, c.path, c.style), c.expected)
        << c.folder << " + " << c.path;
  }
}

// The dot belongs to the ending, so a bare "krv" does not count, nor does an ending in the middle
// of the name.
TEST(IsJobListFileName, EndsInKrvInAnyCase) {
  for (const char* name : {"a.krv", "/x/Auftrag.KRV", "b.Krv"})
    EXPECT_TRUE(IsJobListFileName(name)) << name;
  for (const char* name : {"a.krv.bak", "krv", "a.fmc", ""})
    EXPECT_FALSE(IsJobListFileName(name)) << name;
}

TEST(IgnoredPathsText, CountsInGerman) {
  EXPECT_EQ(IgnoredPathsText(1),
            "1 Datei wurde nicht hinzugefügt (keine FMC-Datei und kein Ordner).\r\n");
  EXPECT_EQ(IgnoredPathsText(3),
            "3 Dateien wurden nicht hinzugefügt (keine FMC-Dateien und keine Ordner).\r\n");
}

// ------------------------------------------------------------------ drops

class DropTest : public LogicTest {
 protected:
  // fs is given files alone; "/data/tree" exists just as the front part of longer paths. "B.FMC"
  // and "y.Fmc" vary the case of the ending, and "z.dxf" is there for a folder walk to pass over.
  void SetUp() override {
    for (const char* path :
         {"/data/a.fmc", "/data/B.FMC", "/data/notes.txt", "/data/list.krv", "/data/tree/x.fmc",
          "/data/tree/sub/y.Fmc", "/data/tree/z.dxf", "/data/more/w.fmc"}) {
      fs.files[path] = "x";
    }
    Start();
  }

  // Back to an empty, unchanged table between the cases of a table.
  void ResetTable() {
    // NewJobList may ask whether unsaved changes can go, so a yes is queued first. The clear()
    // below removes it if it was not needed; otherwise it could answer a question of the next
    // case.
    window.confirm_answers.push_back(true);
    logic.NewJobList();
    window.confirm_answers.clear();
    window.messages.clear();
  }
};

// Rows come in drop order, and a folder is expanded at its place in that order. Files named
// directly set Modified, whereas a folder dropped alone fills the table and leaves the flag false.
TEST_F(DropTest, SortsDroppedPathsLikeTheAddCommands) {
  struct Case {
    const char* name;
    Paths dropped;
    Paths rows;
    bool modified;
    std::string messages;
  };
  // The subfolder is walked before the folder's own files, so "sub/y.Fmc" precedes "x.fmc". The
  // slash ending "/data/more/" must not appear twice in the row. A name ending in .fmc is taken
  // even if fs has no such file.
  const Case cases[] = {
      {"files in drop order",
       {"/data/B.FMC", "/data/a.fmc"},
       {"/data/B.FMC", "/data/a.fmc"},
       true,
       ""},
      {"a file not there yet", {"/data/new.fmc"}, {"/data/new.fmc"}, true, ""},
      {"a folder's tree", {"/data/tree"}, {"/data/tree/sub/y.Fmc", "/data/tree/x.fmc"}, false, ""},
      {"folders and files mixed",
       {"/data/more/", "/data/a.fmc", "/data/tree"},
       {"/data/more/w.fmc", "/data/a.fmc", "/data/tree/sub/y.Fmc", "/data/tree/x.fmc"},
       true,
       ""},
      {"others counted",
       {"/data/notes.txt", "/data/a.fmc", "/data/list.krv"},
       {"/data/a.fmc"},
       true,
       IgnoredPathsText(2)},
      {"only others", {"/data/notes.txt"}, {}, false, IgnoredPathsText(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetTable();
    logic.DropPaths(c.dropped);
    EXPECT_EQ(Column(&JobRow::source), c.rows);
    EXPECT_EQ(Column(&JobRow::marked), std::vector<bool>(c.rows.size(), true));
    EXPECT_EQ(logic.Modified(), c.modified);
    EXPECT_EQ(window.messages, c.messages);
    EXPECT_FALSE(logic.Busy());
  }
}

TEST_F(DropTest, TargetsFollowTheFolderSettings) {
  SettingsRecord settings = DefaultSettings();
  settings.SetTargetFolder("/out");
  settings.SetTargetFolderMode(target_mode::kIntoFolder);
  ASSERT_EQ(WriteSettings(fs, kSettingsFile, settings), 0);
  // SetUp has already started the logic without a settings file; this second Start picks up the
  // record just written.
  Start();
  logic.DropPaths({"/data/a.fmc", "/data/tree"});
  // This mode keeps the bare file name: "/data/tree/sub/y.Fmc" becomes "/out/y.dxf", with no
  // "tree/sub" in between.
  EXPECT_EQ(Column(&JobRow::target), (Paths{"/out/a.dxf", "/out/y.dxf", "/out/x.dxf"}));
}

TEST_F(DropTest, AFolderIsWalkedBusyWithProgressAndLeavesTheSettingsAlone) {
  window.calls.clear();
  bool busy_while_walking = false;
  // The walk lets the window process events as it goes, which gives the test its chance to look
  // in. The flag is never lowered, so a later idle reading cannot hide an earlier busy one.
  window.on_process_events = [&] { busy_while_walking = busy_while_walking || logic.Busy(); };
  logic.DropPaths({"/data/tree"});
  EXPECT_TRUE(busy_while_walking);
  EXPECT_FALSE(logic.Busy());
  EXPECT_FALSE(logic.ScanRunning());
  ASSERT_FALSE(window.calls.empty());
  EXPECT_EQ(window.calls.front(), "disable menu_list");
  EXPECT_EQ(window.calls.back(), "disable menu_stop");
  // The add-folder command remembers its folder; a drop is not that command.
  EXPECT_EQ(fs.files.count(kSettingsFile), 0u);
  std::vector<std::string> counters;
  for (const ProgressView& view : window.progress) counters.push_back(view.counter);
  // One view comes before anything is found, then one per FMC file; "z.dxf" does not raise the
  // count.
  EXPECT_EQ(counters, (Paths{"0 gefunden", "1 gefunden", "2 gefunden"}));
  EXPECT_FALSE(window.progress_shown);
}

TEST_F(DropTest, FilesAloneNeedNoBusyState) {
  window.calls.clear();
  logic.DropPaths({"/data/a.fmc"});
  EXPECT_TRUE(window.calls.empty());
  EXPECT_TRUE(window.progress.empty());
}

TEST_F(DropTest, RefusedWhileBusy) {
  logic.SetBusy();
  EXPECT_FALSE(logic.AcceptsDrops());
  // One path of each kind: a refused drop adds no row and does not even report the text file it
  // would otherwise count as ignored.
  logic.DropPaths({"/data/a.fmc", "/data/tree", "/data/notes.txt"});
  EXPECT_EQ(logic.Table().JobCount(), 0);
  EXPECT_EQ(window.messages, "");
  logic.SetIdle();
  EXPECT_TRUE(logic.AcceptsDrops());
}

TEST_F(DropTest, StopEndsTheWalkAndTheRestOfTheDrop) {
  window.on_process_events = [&] {
    // Stops once the first row exists, which is "sub/y.Fmc" because the subfolder is walked first.
    // That ends more than the walk: the file and the folder named later in the drop are skipped as
    // well.
    if (logic.Table().JobCount() == 1) logic.Stop();
  };
  logic.DropPaths({"/data/tree", "/data/a.fmc", "/data/more"});
  EXPECT_EQ(Column(&JobRow::source), (Paths{"/data/tree/sub/y.Fmc"}));
  EXPECT_FALSE(logic.Busy());
  EXPECT_FALSE(window.progress_shown);
}

// A real tree: links to folders are not followed, as in the add-folder command.
TEST(RealFolderDrop, LinkCycleIsNotFollowed) {
  TempFolder temp;
  const std::string root = temp / "tree";
  std::filesystem::create_directories(temp.path() / "tree" / "sub");
  WriteFileBytes(root + "/a.fmc", "x\r\n");
  WriteFileBytes(root + "/sub/b.fmc", "x\r\n");
  // The link leads from sub back to the root, so a walk that followed it would meet a.fmc again as
  // "sub/back/a.fmc", and so on ever deeper.
  std::filesystem::create_directory_symlink(root, temp.path() / "tree" / "sub" / "back");
  // LogicTest brings an fs filled by hand, so the logic is assembled here around the native one.
  // It takes references to window, clock and engine, which therefore have to be declared before
  // it.
  auto fs = MakeNativeFileSystem();
  FixedClock clock;
  ConversionEngine engine(*fs);
  ScriptedWindowLayer window;
  MainWindowLogic logic(window, *fs, clock, engine);
  logic.OnCreate({}, temp / "korvane");
  logic.OnFirstShow();
  logic.DropPaths({root});
  std::vector<std::string> rows;
  for (int row = 1; row <= logic.Table().JobCount(); ++row)
    rows.push_back(logic.Table().Job(row).source);
  // Sorted so that the check does not depend on the order in which the real folder is listed.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (Paths{root + "/a.fmc", root + "/sub/b.fmc"}));
}

// ------------------------------------------------------------------ the command line

class StartPathsTest : public LogicTest {
 protected:
  // There is no Start here, because the arguments are part of a start and StartWith supplies them.
  // Relative ones resolve against the working folder set at the end: "a.fmc" becomes
  // "/work/a.fmc".
  void SetUp() override {
    for (const char* path :
         {"/work/a.fmc", "/work/sub/b.fmc", "/data/tree/x.fmc", "/data/notes.txt"}) {
      fs.files[path] = "x";
    }
    fs.files["/lists/job.krv"] =
        FormatJobList({{true, JobStatus::Open, "/data/p.fmc", "/data/p.dxf"},
                       {false, JobStatus::Converted, "/data/q.fmc", "/data/q.dxf"}});
    fs.files["/lists/other.krv"] =
        FormatJobList({{true, JobStatus::Open, "/data/r.fmc", "/data/r.dxf"}});
    fs.files["/lists/broken.krv"] = "kein Kopf\r\n";
    logic.SetWorkingFolder("/work");
  }

  // A fresh start with these arguments, from an empty, unchanged table.
  void StartWith(const Paths& args) {
    window.confirm_answers.push_back(true);
    logic.NewJobList();
    window.confirm_answers.clear();
    window.messages.clear();
    Start(args);
    // Works on the arguments handed to Start, so it has to come second.
    logic.OpenStartPaths();
  }
};

TEST_F(StartPathsTest, ArgumentsBecomeTheFirstTable) {
  struct Case {
    const char* name;
    Paths args;
    bool debug;
    Paths rows;
    std::string list_file;
    bool modified;
    std::string messages;
  };
  // The job list's rows come first wherever it is named: "/work/a.fmc" given before it still ends
  // up below its two rows. A list alone leaves Modified false, and a file added to it sets the
  // flag. A second list is not opened but counted as ignored, which together with "notes.txt"
  // makes 2.
  const Case cases[] = {
      {"no arguments", {}, false, {}, "", false, ""},
      {"debug alone", {"debug"}, true, {}, "", false, ""},
      {"a job list",
       {"/lists/job.krv"},
       false,
       {"/data/p.fmc", "/data/q.fmc"},
       "/lists/job.krv",
       false,
       ""},
      {"files and a folder after debug",
       {"debug", "a.fmc", "./sub/b.fmc", "/data/tree"},
       true,
       {"/work/a.fmc", "/work/sub/b.fmc", "/data/tree/x.fmc"},
       "",
       true,
       ""},
      {"a job list joined by a file",
       {"/work/a.fmc", "/lists/job.krv"},
       false,
       {"/data/p.fmc", "/data/q.fmc", "/work/a.fmc"},
       "/lists/job.krv",
       true,
       ""},
      {"a second job list is left out",
       {"/lists/job.krv", "/lists/other.krv", "/data/notes.txt"},
       false,
       {"/data/p.fmc", "/data/q.fmc"},
       "/lists/job.krv",
       false,
       IgnoredPathsText(2)},
      {"debug in second place is a name",
       {"a.fmc", "debug"},
       false,
       {"/work/a.fmc"},
       "",
       true,
       IgnoredPathsText(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartWith(c.args);
    // Cases with debug are followed by cases without it, so this also shows that a fresh start
    // takes the mode back.
    EXPECT_EQ(engine.DebugMode, c.debug);
    EXPECT_EQ(Column(&JobRow::source), c.rows);
    EXPECT_EQ(logic.ListFileName(), c.list_file);
    EXPECT_EQ(logic.Modified(), c.modified);
    EXPECT_EQ(window.messages, c.messages);
    EXPECT_TRUE(window.message_boxes.empty());
  }
}

TEST_F(StartPathsTest, AJobListThatDoesNotLoadIsReportedAndTheFilesStillCome) {
  StartWith({"/lists/broken.krv", "/work/a.fmc"});
  ASSERT_EQ(window.message_boxes.size(), 1u);
  EXPECT_EQ(window.message_boxes.front(),
            JobListLoadErrorText("/lists/broken.krv", kJobListHeadWithoutBracket));
  EXPECT_EQ(Column(&JobRow::source), (Paths{"/work/a.fmc"}));
  EXPECT_EQ(logic.ListFileName(), "");
}

TEST_F(StartPathsTest, TakenOnlyOnce) {
  StartWith({"/work/a.fmc"});
  // StartWith has already made this call once; the second must find nothing left to add.
  logic.OpenStartPaths();
  EXPECT_EQ(logic.Table().JobCount(), 1);
}

// ------------------------------------------------------------------ preview

class PreviewRequestTest : public LogicTest {
 protected:
  void SetUp() override {
    Start();
    fs.files["/data/done.dxf"] = "0\r\nEOF\r\n";
    LoadTable({{false, JobStatus::Converted, "/data/done.fmc", "/data/done.dxf"},
               {true, JobStatus::Open, "/data/new.fmc", "/data/new.dxf"}});
  }
};

TEST_F(PreviewRequestTest, OpensAnExistingTargetOrSaysItIsMissing) {
  struct Case {
    const char* name;
    int row;
    bool by_enter;
    bool busy;
    Paths previews;
    Paths boxes;
  };
  // With two jobs, row 3 is the empty row at the end and row 0 the header. Neither has a target,
  // so a request there passes without a message. While busy, even row 1 with its existing target
  // opens nothing.
  const Case cases[] = {
      {"double-click on a converted row", 1, false, false, {"/data/done.dxf"}, {}},
      {"Enter on a converted row", 1, true, false, {"/data/done.dxf"}, {}},
      {"a target not written yet",
       2,
       false,
       false,
       {},
       {"Die Zieldatei\r\n/data/new.dxf\r\nexistiert nicht !"}},
      {"Enter on a target not written yet",
       2,
       true,
       false,
       {},
       {"Die Zieldatei\r\n/data/new.dxf\r\nexistiert nicht !"}},
      {"the trailing row", 3, false, false, {}, {}},
      {"the header row", 0, true, false, {}, {}},
      {"while busy", 1, false, true, {}, {}},
      {"Enter while busy", 1, true, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.previews.clear();
    window.message_boxes.clear();
    if (c.busy) logic.SetBusy();
    if (c.by_enter) {
      // Return carries no row of its own: KeyDown takes it from window.selection, while PreviewRow
      // is told the row directly.
      window.selection = {c.row, 4};
      logic.KeyDown(Key::Return);
    } else {
      logic.PreviewRow(c.row);
    }
    if (c.busy) logic.SetIdle();
    EXPECT_EQ(window.previews, c.previews);
    EXPECT_EQ(window.message_boxes, c.boxes);
  }
}

// ------------------------------------------------------------------ progress

TEST(EstimatedSecondsLeft, AveragePaceOfTheFilesDone) {
  struct Case {
    int done, total;
    std::int64_t elapsed_ms, expected;
  };
  // The estimate is the average time per finished file times the files left: 3 of 10 in 3000 ms
  // makes 1000 ms each, so 7 s for the other seven. 2999 ms gives 6.998 s and must not be cut to
  // 6. With two files done, a total of 0 or more done than the total, the answer is -1. In the
  // last row, 12000 ms times 999880 files exceeds 32 bits.
  const Case cases[] = {
      {0, 10, 0, -1},     {2, 10, 4000, -1},
      {3, 10, 3000, 7},   {3, 10, 2999, 7},
      {5, 10, 10000, 10}, {9, 10, 9000, 1},
      {10, 10, 9000, 0},  {3, 0, 3000, -1},
      {4, 3, 1000, -1},   {120, 1000000, 12000, 99988},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EstimatedSecondsLeft(c.done, c.total, c.elapsed_ms), c.expected)
        << c.done << "/" << c.total << " after " << c.elapsed_ms << " ms";
  }
}

TEST(TimeLeftText, SecondsMinutesHours) {
  // The estimate's -1 becomes an empty text. Units change at 60 s and 3600 s, and later parts are
  // padded to two digits: 187 = 3*60 + 7 gives 3:07, and 3723 = 3600 + 2*60 + 3 gives 1:02:03.
  const std::pair<std::int64_t, const char*> cases[] = {
      {-1, ""},
      {0, "noch ca. 0 s"},
      {59, "noch ca. 59 s"},
      {60, "noch ca. 1:00 min"},
      {187, "noch ca. 3:07 min"},
      {3599, "noch ca. 59:59 min"},
      {3723, "noch ca. 1:02:03 h"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(TimeLeftText(seconds), text) << seconds;
}

class BatchProgressTest : public LogicTest {
 protected:
  void SetUp() override {
    Start();
    // Every reading of the clock is a second later than the one before.
    logic.SetMonotonicClock([this] { return now_ms += 1000; });
  }
  // Elapsed time grows with the number of clock readings, not with the speed of the test, so the
  // estimates are repeatable.
  std::int64_t now_ms = 0;
};

TEST_F(BatchProgressTest, CountsTheMarkedRowsAndEstimatesOnceAFewAreDone) {
  std::vector<JobRow> rows;
  for (int i = 1; i <= 5; ++i) {
    const std::string source = "/data/p" + std::to_string(i) + ".fmc";
    fs.files[source] = "[NCAD404]\r\nX=1\r\nY=2\r\n";
    rows.push_back({i != 2, JobStatus::Open, source, "/out/p" + std::to_string(i) + ".dxf"});
  }
  LoadTable(rows);
  logic.RunBatch();
  std::vector<std::string> counters;
  std::vector<bool> estimated;
  for (const ProgressView& view : window.progress) {
    EXPECT_EQ(view.total, 4);
    counters.push_back(view.counter);
    estimated.push_back(!view.time_left.empty());
  }
  EXPECT_EQ(counters, (Paths{"0 / 4", "1 / 4", "2 / 4", "3 / 4", "4 / 4"}));
  // Entry k, counted from 0, belongs to k finished files, and an estimate needs three of them. At
  // 4 of 4 the text is "0 s" rather than empty.
  EXPECT_EQ(estimated, (std::vector<bool>{false, false, false, true, true}));
  EXPECT_EQ(window.progress.back().time_left, "noch ca. 0 s");
  EXPECT_FALSE(window.progress_shown);
}

TEST_F(BatchProgressTest, HiddenAfterAStoppedRunAndAfterARunWithoutMarks) {
  LoadTable({{true, JobStatus::Open, "/data/a.fmc", "/out/a.dxf"},
             {true, JobStatus::Open, "/data/b.fmc", "/out/b.dxf"}});
  // b.fmc gets no content in fs, since the stop comes before its turn and the counter ends at "1 /
  // 2".
  fs.files["/data/a.fmc"] = "[NCAD404]\r\nX=1\r\nY=2\r\n[NCAD404]\r\nX=3\r\nY=4\r\n";
  window.on_process_events = [&] { logic.Stop(); };
  logic.RunBatch();
  EXPECT_EQ(window.progress.back().counter, "1 / 2");
  EXPECT_FALSE(window.progress_shown);

  logic.RemoveAllMarks();
  // Cleared so that the second run is judged alone: with no marks left it sends a single view and
  // hides the progress again.
  window.progress.clear();
  logic.RunBatch();
  ASSERT_EQ(window.progress.size(), 1u);
  EXPECT_EQ(window.progress.front().counter, "0 / 0");
  EXPECT_FALSE(window.progress_shown);
}

}  // namespace
}  // namespace korvane::testing
