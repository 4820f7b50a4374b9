/*
 * Checks a batch run over the marked rows of the job table. A test puts sources and perhaps old
 * targets into the in-memory file system, queues the answers to the overwrite question and calls
 * RunBatch, which returns only when the run is over; anything done in mid-run therefore goes into
 * the process-events hook, set beforehand. The outcome is read from the row states, the messages
 * pane, the run log and the files. The code in a message row tells how the row ended: 0 converted,
 * 10 cancelled, 11 stopped, 12 skipped, 50 source not opened.
 */
#include <gtest/gtest.h>

#include "logic_fixture.h"

namespace korvane::testing {
namespace {

constexpr const char* kNoMarkedRows =
    "Es wurden keine abzuarbeitenden (markierten) Dateien gefunden !\r\n";
// Five lines in two blocks. The debug tests compare them line by line, so a change here changes
// what they expect.
constexpr const char* kSource = "[KOPF]\r\nA=1\r\n[NCAD404]\r\nX=1\r\nY=2\r\n";
constexpr const char* kOldTarget = "old target";

class BatchRunTest : public LogicTest {
 protected:
  void SetUp() override { Start(); }

  // AddRows fills an empty table in this numbering, so row n holds the nth source and target, and
  // one number serves for row, file and prompt.
  static std::string SourceOf(int n) { return "/data/p" + std::to_string(n) + ".fmc"; }
  static std::string TargetOf(int n) { return "/data/p" + std::to_string(n) + ".dxf"; }

  // n rows of convertible sources, targets derived beside them.
  void AddRows(int n) {
    std::vector<std::string> paths;
    for (int i = 1; i <= n; ++i) {
      fs.files[SourceOf(i)] = kSource;
      paths.push_back(SourceOf(i));
    }
    AddFiles(paths);
  }

  void MakeTargetExist(int n) { fs.files[TargetOf(n)] = kOldTarget; }

  std::string PromptText(int n) const {
    return "Die Datei\r\n" + TargetOf(n) + "\r\nexistiert bereits !";
  }

  // The "Zeile:" lines of the run log.
  std::vector<std::string> LoggedRows() const { return LogLinesStartingWith("Zeile:"); }

  // The row lines of the messages pane ("Zeile:   n:" and the code).
  std::vector<std::string> MessageRows() const {
    // Each hit is cut at its line end, so the status text on the lines below is dropped and a row
    // such as "Zeile:   2:Fehlerstatus: 12" remains.
    std::vector<std::string> rows;
    const std::string& text = window.messages;
    for (std::size_t at = text.find("Zeile:   "); at != std::string::npos;
         at = text.find("Zeile:   ", at + 1)) {
      rows.push_back(text.substr(at, text.find("\r\n", at) - at));
    }
    return rows;
  }

  // A converted row loses its mark; a failed one keeps it and so would be taken up again by the
  // next run.
  static constexpr RowState kConverted{false, JobStatus::Converted};
  static constexpr RowState kUntouched{true, JobStatus::Open};
  static constexpr RowState kFailed{true, JobStatus::Failed};
};

TEST_F(BatchRunTest, EmptyTableShowsOnlyTheNoMarkedRowsMessage) {
  // Old text in the pane shows that the run replaces it: the comparison is with the whole pane.
  window.messages = "old text";
  logic.RunBatch();
  EXPECT_EQ(window.messages, kNoMarkedRows);
  EXPECT_TRUE(LoggedRows().empty());
  EXPECT_FALSE(logic.Modified());
  EXPECT_FALSE(logic.AnyMarked());
  EXPECT_FALSE(logic.Busy());
}

TEST_F(BatchRunTest, NoMarkedRowLeavesTableAndModifiedAlone) {
  LoadTable({{false, JobStatus::Converted, SourceOf(1), TargetOf(1)},
             {false, JobStatus::Failed, SourceOf(2), TargetOf(2)}});
  logic.RunBatch();
  EXPECT_EQ(window.messages, kNoMarkedRows);
  EXPECT_EQ(Status(1), (RowState{false, JobStatus::Converted}));
  EXPECT_EQ(Status(2), (RowState{false, JobStatus::Failed}));
  EXPECT_TRUE(LoggedRows().empty());
  EXPECT_FALSE(logic.Modified());
}

TEST_F(BatchRunTest, MissingTargetsAreConvertedWithoutQuestion) {
  AddRows(3);
  logic.RunBatch();
  EXPECT_TRUE(window.overwrite_prompts.empty());
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(Status(row), kConverted) << row;
    EXPECT_EQ(fs.files.count(TargetOf(row)), 1u) << row;
  }
  EXPECT_EQ(window.selected_rows, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(MessageRows(),
            (std::vector<std::string>{"Zeile:   1:Fehlerstatus: 0", "Zeile:   2:Fehlerstatus: 0",
                                      "Zeile:   3:Fehlerstatus: 0"}));
  EXPECT_TRUE(window.messages.ends_with(
      ":" + StatusText(result_code::kConverted, SourceOf(3), TargetOf(3), "") + "\r\n"))
      << "a row's text is its StatusText and one more line end";
  // After the slash stands the row number with its state at the end of the job: A for a converted
  // row, M for a failed one that is still marked. A row converted earlier and failed now gets MA.
  EXPECT_EQ(LoggedRows(),
            (std::vector<std::string>{"Zeile:   1 / 1A", "Zeile:   2 / 2A", "Zeile:   3 / 3A"}));
  // The name stays blank because these rows came from the dialog and not from a loaded table,
  // whose path would be logged here.
  EXPECT_EQ(LogLinesStartingWith("Tabelle:"), std::vector<std::string>(3, "Tabelle: "));
  // Still true although the three rows have just lost their marks, and false after a run on an
  // empty table: it does not follow the marks as they stand now.
  EXPECT_TRUE(logic.AnyMarked());
  EXPECT_FALSE(logic.Busy());
  EXPECT_EQ(window.debug_line_updates, 0);
}

// A FIFO, socket or device found by a scan or chosen in the dialog must not freeze the window:
// its row fails with 50, the messages pane says why, and the run goes on.
TEST_F(BatchRunTest, ASourceThatIsNoRegularFileFailsWithItsReasonAndTheRunGoesOn) {
  AddRows(2);
  fs.files.erase(SourceOf(1));
  fs.not_regular.insert(SourceOf(1));
  logic.RunBatch();
  EXPECT_EQ(Status(1), kFailed);
  EXPECT_EQ(Status(2), kConverted);
  EXPECT_EQ(fs.files.count(TargetOf(1)), 0u);
  const std::string first_row =
      "Zeile:   1:" + StatusText(result_code::kSourceOpenFailed, SourceOf(1), TargetOf(1), "") +
      " Die Quelldatei ist keine gewöhnliche Datei (FIFO, Socket oder Gerät) und wurde nicht "
      "gelesen!\r\n\r\n";
  EXPECT_NE(window.messages.find(first_row), std::string::npos) << window.messages;
  EXPECT_EQ(LoggedRows(), (std::vector<std::string>{"Zeile:   1 / 1M", "Zeile:   2 / 2A"}));
}

TEST_F(BatchRunTest, ViewIsToldOfEachRowsCellsBeforeTheNextRow) {
  AddRows(2);
  const int changes_before = window.table_changes;
  int changes_during_row_two = -1;
  // Taken once, at the first event with row 2 selected; by then row 1's cells must have been
  // reported. Were that moment never reached, -1 would remain and the check would fail.
  window.on_process_events = [&] {
    if (changes_during_row_two < 0 && window.selected_rows.back() == 2) {
      changes_during_row_two = window.table_changes;
    }
  };
  logic.RunBatch();
  EXPECT_GT(changes_during_row_two, changes_before);
}

TEST_F(BatchRunTest, RunIsBusyWhileConvertingAndRefusesCloseAndSecondStart) {
  AddRows(1);
  bool busy_seen = false;
  bool close_allowed = true;
  int nested_prompts = 0;
  // The nested RunBatch has to return at once while busy. If it ran, its events would enter this
  // hook again and start yet another run, and the pane would hold more than one row.
  window.on_process_events = [&] {
    busy_seen = logic.Busy() && window.menu_enabled.at(MenuItem::Stop) &&
                !window.control_visible.at(Control::ConvertPicture);
    close_allowed = logic.CanClose();
    logic.RunBatch();  // reaches the handler only if a view forgot to disable it
    nested_prompts = static_cast<int>(window.overwrite_prompts.size());
  };
  logic.RunBatch();
  EXPECT_TRUE(busy_seen);
  EXPECT_FALSE(close_allowed);
  EXPECT_EQ(nested_prompts, 0);
  EXPECT_EQ(MessageRows().size(), 1u);
  EXPECT_EQ(Status(1), kConverted);
}

TEST_F(BatchRunTest, OverwriteAsksAgainAtTheNextExistingTarget) {
  AddRows(4);
  MakeTargetExist(2);
  MakeTargetExist(4);
  // An answer of Overwrite holds for one row only, so two answers are queued for the two existing
  // targets, rows 2 and 4.
  window.overwrite_answers = {OverwriteAnswer::Overwrite, OverwriteAnswer::Overwrite};
  logic.RunBatch();
  EXPECT_EQ(window.overwrite_prompts, (std::vector<std::string>{PromptText(2), PromptText(4)}));
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(Status(row), kConverted) << row;
  EXPECT_NE(fs.files.at(TargetOf(2)), kOldTarget);
  EXPECT_NE(fs.files.at(TargetOf(4)), kOldTarget);
}

TEST_F(BatchRunTest, OverwriteAllSkipsTheQuestionForTheRestOfTheRun) {
  AddRows(4);
  MakeTargetExist(2);
  MakeTargetExist(4);
  window.overwrite_answers = {OverwriteAnswer::OverwriteAll};
  logic.RunBatch();
  EXPECT_EQ(window.overwrite_prompts, (std::vector<std::string>{PromptText(2)}));
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(Status(row), kConverted) << row;
  EXPECT_NE(fs.files.at(TargetOf(4)), kOldTarget);
}

TEST_F(BatchRunTest, OverwriteAllStillConvertsAfterAFailedRow) {
  AddRows(3);
  MakeTargetExist(1);
  MakeTargetExist(3);
  // Row 2 fails for want of its source. The answer given at row 1 must outlast that failure, so
  // row 3 is written without another prompt.
  fs.files.erase(SourceOf(2));
  window.overwrite_answers = {OverwriteAnswer::OverwriteAll};
  logic.RunBatch();
  EXPECT_EQ(window.overwrite_prompts.size(), 1u);
  EXPECT_EQ(Status(1), kConverted);
  EXPECT_EQ(Status(2), kFailed);
  EXPECT_EQ(Status(3), kConverted);
  EXPECT_NE(fs.files.at(TargetOf(3)), kOldTarget);
}

TEST_F(BatchRunTest, SecondRunStartsWithEmptyMessagesAndAsksAgain) {
  AddRows(2);
  MakeTargetExist(1);
  window.overwrite_answers = {OverwriteAnswer::OverwriteAll};
  logic.RunBatch();
  ASSERT_EQ(window.overwrite_prompts.size(), 1u);
  // Both targets exist after the first run, so with the marks back the second run has two
  // questions to ask. It asks them, because OverwriteAll ends with its run.
  logic.MarkAllUnprocessed();
  window.overwrite_answers = {OverwriteAnswer::Skip, OverwriteAnswer::Overwrite};
  logic.RunBatch();
  EXPECT_EQ(window.overwrite_prompts,
            (std::vector<std::string>{PromptText(1), PromptText(1), PromptText(2)}));
  EXPECT_EQ(MessageRows(), (std::vector<std::string>{"Zeile:   1:Fehlerstatus: 12",
                                                     "Zeile:   2:Fehlerstatus: 0"}));
  // The state is kFailed and not FailedAfterConverted, although the first run converted this row:
  // MarkAllUnprocessed has set its status back.
  EXPECT_EQ(Status(1), kFailed);
  EXPECT_EQ(Status(2), kConverted);
}

TEST_F(BatchRunTest, SkipKeepsTheMarkSetsErrorAndGoesOn) {
  AddRows(3);
  MakeTargetExist(2);
  window.overwrite_answers = {OverwriteAnswer::Skip};
  logic.RunBatch();
  EXPECT_EQ(Status(1), kConverted);
  EXPECT_EQ(Status(2), kFailed);
  EXPECT_EQ(Status(3), kConverted);
  EXPECT_EQ(fs.files.at(TargetOf(2)), kOldTarget);
  EXPECT_EQ(MessageRows(),
            (std::vector<std::string>{"Zeile:   1:Fehlerstatus: 0", "Zeile:   2:Fehlerstatus: 12",
                                      "Zeile:   3:Fehlerstatus: 0"}));
  EXPECT_EQ(LoggedRows(),
            (std::vector<std::string>{"Zeile:   1 / 1A", "Zeile:   2 / 2M", "Zeile:   3 / 3A"}));
  EXPECT_FALSE(engine.StopRequested);
}

TEST_F(BatchRunTest, CancelAtRowTwoOfFiveEndsTheRun) {
  AddRows(5);
  MakeTargetExist(2);
  MakeTargetExist(3);
  // Row 3 has a target too, so a run that went on past the answer at row 2 would ask a second
  // time.
  window.overwrite_answers = {OverwriteAnswer::Cancel};
  logic.RunBatch();
  EXPECT_EQ(Status(1), kConverted);
  EXPECT_EQ(Status(2), kFailed);
  for (int row = 3; row <= 5; ++row) EXPECT_EQ(Status(row), kUntouched) << row;
  EXPECT_EQ(fs.files.at(TargetOf(2)), kOldTarget);
  EXPECT_EQ(window.overwrite_prompts.size(), 1u);
  EXPECT_EQ(MessageRows(), (std::vector<std::string>{"Zeile:   1:Fehlerstatus: 0",
                                                     "Zeile:   2:Fehlerstatus: 10"}));
  EXPECT_EQ(LoggedRows(), (std::vector<std::string>{"Zeile:   1 / 1A", "Zeile:   2 / 2M"}));
  // Unlike a skip, a cancel raises the stop flag, and it stays up after the run.
  EXPECT_TRUE(engine.StopRequested);
  EXPECT_FALSE(logic.Busy());
}

TEST_F(BatchRunTest, StopDuringRowThreeEndsItWithCodeElevenAndTouchesNoMoreRows) {
  AddRows(5);
  // Stopping in mid-row costs row 3 itself: it ends as failed with code 11 and keeps its mark,
  // while rows 4 and 5 are not even selected.
  window.on_process_events = [&] {
    if (window.selected_rows.back() == 3) logic.Stop();
  };
  logic.RunBatch();
  EXPECT_EQ(Status(1), kConverted);
  EXPECT_EQ(Status(2), kConverted);
  EXPECT_EQ(Status(3), kFailed);
  EXPECT_EQ(Status(4), kUntouched);
  EXPECT_EQ(Status(5), kUntouched);
  EXPECT_EQ(fs.files.count(TargetOf(4)), 0u);
  EXPECT_EQ(MessageRows(),
            (std::vector<std::string>{"Zeile:   1:Fehlerstatus: 0", "Zeile:   2:Fehlerstatus: 0",
                                      "Zeile:   3:Fehlerstatus: 11"}));
  EXPECT_EQ(LoggedRows().size(), 3u);
  EXPECT_EQ(window.selected_rows, (std::vector<int>{1, 2, 3}));
}

TEST_F(BatchRunTest, UnmarkedRowsBetweenMarkedOnesAreLeftAlone) {
  // All four sources exist, so rows 2 and 3 stay as they are for want of a mark, not of a file.
  for (int i = 1; i <= 4; ++i) fs.files[SourceOf(i)] = kSource;
  LoadTable({{true, JobStatus::Open, SourceOf(1), TargetOf(1)},
             {false, JobStatus::FailedAfterConverted, SourceOf(2), TargetOf(2)},
             {false, JobStatus::Open, SourceOf(3), TargetOf(3)},
             {true, JobStatus::Open, SourceOf(4), TargetOf(4)}});
  logic.RunBatch();
  EXPECT_EQ(Status(1), kConverted);
  EXPECT_EQ(Status(2), (RowState{false, JobStatus::FailedAfterConverted}));
  EXPECT_EQ(Status(3), (RowState{false, JobStatus::Open}));
  EXPECT_EQ(Status(4), kConverted);
  EXPECT_EQ(fs.files.count(TargetOf(2)), 0u);
  EXPECT_EQ(MessageRows(),
            (std::vector<std::string>{"Zeile:   1:Fehlerstatus: 0", "Zeile:   4:Fehlerstatus: 0"}));
  EXPECT_EQ(LoggedRows(), (std::vector<std::string>{"Zeile:   1 / 1A", "Zeile:   4 / 4A"}));
  EXPECT_EQ(LogLinesStartingWith("Tabelle:"),
            std::vector<std::string>(2, "Tabelle: /lists/setup.krv"));
  EXPECT_TRUE(logic.Modified());
}

TEST_F(BatchRunTest, FailedConversionOfARemarkedRowShowsMarkProcessedAndError) {
  // The source does not exist: the job fails reading it.
  LoadTable({{true, JobStatus::Converted, "/data/gone.fmc", "/data/gone.dxf"}});
  logic.RunBatch();
  // The row was loaded as converted, so a failure gives the combined status and the earlier
  // success is not lost.
  EXPECT_EQ(Status(1), (RowState{true, JobStatus::FailedAfterConverted}));
  EXPECT_EQ(MessageRows(), (std::vector<std::string>{"Zeile:   1:Fehlerstatus: 50"}));
  EXPECT_EQ(LoggedRows(), (std::vector<std::string>{"Zeile:   1 / 1MA"}));
}

TEST_F(BatchRunTest, CellSelectionDuringTheRunReplacesMessagesAndRunAppendsAfterIt) {
  AddRows(2);
  bool selected = false;
  // Row 1's result is already in the pane when the selection replaces it, so only row 2's remains
  // at the end. The flag limits this to one selection; later events in row 2 would otherwise
  // repeat it.
  window.on_process_events = [&] {
    if (!selected && window.selected_rows.back() == 2) {
      selected = true;
      bool can_select = false;
      logic.CellSelected(4, 1, can_select);
    }
  };
  logic.RunBatch();
  EXPECT_EQ(window.messages.find("1: p1.fmc\r\n\r\n/data/p1.fmc\r\n/data/p1.dxf\r\n"), 0u);
  EXPECT_EQ(MessageRows(), (std::vector<std::string>{"Zeile:   2:Fehlerstatus: 0"}));
}

TEST_F(BatchRunTest, DebugModeShowsTheSourceAndCommandLines) {
  Start({"debug"});
  AddRows(1);
  logic.RunBatch();
  EXPECT_EQ(window.debug_line_updates, 1);
  EXPECT_EQ(window.debug_source_lines,
            (std::vector<std::string>{"[KOPF]", "A=1", "[NCAD404]", "X=1", "Y=2"}));
  EXPECT_TRUE(window.debug_command_lines.empty()) << "no block is left after a whole job";
}

TEST_F(BatchRunTest, DebugModeShowsTheBlockAStoppedJobReadLast) {
  Start({"debug"});
  AddRows(1);
  // Stopped at its first block, the first pass still reads the next one before it ends.
  window.on_process_events = [&] { logic.Stop(); };
  logic.RunBatch();
  ASSERT_EQ(MessageRows(), (std::vector<std::string>{"Zeile:   1:Fehlerstatus: 11"}));
  // Stop comes at [KOPF], and the block read after it stays visible; a job that ends normally
  // leaves none.
  EXPECT_EQ(window.debug_command_lines, (std::vector<std::string>{"[NCAD404]", "X=1", "Y=2"}));
}

TEST_F(BatchRunTest, StartWhileBusyDoesNothing) {
  AddRows(1);
  logic.SetBusy();
  window.messages = "kept";
  logic.RunBatch();
  EXPECT_EQ(window.messages, "kept");
  EXPECT_EQ(Status(1), kUntouched);
  // The refused start must not end a busy state it did not begin.
  EXPECT_TRUE(logic.Busy());
}

}  // namespace
}  // namespace korvane::testing
