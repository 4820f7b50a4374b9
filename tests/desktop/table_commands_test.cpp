/*
 * Drives the job table through key presses, edit commands and cell selection, then checks the
 * rows, their status, the Modified flag and what the window layer recorded. LoadRows turns short
 * letter strings into a job list and loads it, so tests built on it begin with an unchanged table.
 * PressOn sets window.selection before it sends the key, because KeyDown takes the cell from
 * there. Answers to questions and results of file dialogs have to be queued in the window before
 * the key that needs them.
 */
#include <gtest/gtest.h>

#include "logic_fixture.h"

namespace korvane::testing {
namespace {

class TableCommandsTest : public LogicTest {
 protected:
  void SetUp() override { Start(); }

  // Rows "/s1".."/sN" with the given flags lines of a job list, loaded so that Modified is false.
  void LoadRows(const std::vector<std::string>& flags) {
    std::vector<JobRow> rows;
    for (std::size_t i = 0; i < flags.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      const std::string& f = flags[i];
      const auto has = [&f](char letter) { return f.find(letter) != std::string::npos; };
      // M is the mark, while A and E together choose the status: neither gives Open, A Converted,
      // E Failed, and both FailedAfterConverted. "MAE" is thus a marked row that failed after an
      // earlier conversion.
      rows.push_back({has('M'), MakeJobStatus(has('A'), has('E')), "/s" + n, "/t" + n});
    }
    LoadTable(rows);
  }

  void PressOn(Key key, int row, int col) {
    window.selection = {row, col};
    logic.KeyDown(key);
  }
};

// ------------------------------------------------------------------ Space

struct SpaceCase {
  const char* flags;  // row 1 before
  // Columns 1 to 3 hold the letters M, A and E in that order; 0, 4 and 5 have nothing to toggle.
  int col;
  RowState status_after;
};

// GoogleTest finds this overload through the namespace of SpaceCase, so the two must stay
// together. Without it a failing case would be printed as raw bytes.
void PrintTo(const SpaceCase& c, std::ostream* os) {
  *os << "flags \"" << c.flags << "\" column " << c.col;
}

class SpaceKeyTest : public TableCommandsTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(SpaceKeyTest, TogglesTheSelectedStatusCellAndSetsModified) {
  LoadRows({GetParam().flags, "MAE"});
  PressOn(Key::Space, 1, GetParam().col);
  EXPECT_EQ(Status(1), GetParam().status_after);
  // The second row starts with all three letters set, so a toggle that hit the wrong row would
  // show here.
  EXPECT_EQ(Status(2), (RowState{true, JobStatus::FailedAfterConverted}));
  EXPECT_EQ(logic.Table().Job(1).source, "/s1");
  // Holds for columns 0, 4 and 5 as well: Space on a job row sets the flag even where the status
  // stays as it was.
  EXPECT_TRUE(logic.Modified());
}

// A toggle changes one letter and keeps the others: "M" in column 2 becomes marked and Converted,
// and "MA" in column 3 gains E and becomes FailedAfterConverted.
INSTANTIATE_TEST_SUITE_P(Cells, SpaceKeyTest,
                         ::testing::Values(SpaceCase{"M", 1, {false, JobStatus::Open}},
                                           SpaceCase{"", 1, {true, JobStatus::Open}},
                                           SpaceCase{"A", 2, {false, JobStatus::Open}},
                                           SpaceCase{"M", 2, {true, JobStatus::Converted}},
                                           SpaceCase{"E", 3, {false, JobStatus::Open}},
                                           SpaceCase{
                                               "MA", 3, {true, JobStatus::FailedAfterConverted}},
                                           SpaceCase{"M", 0, {true, JobStatus::Open}},
                                           SpaceCase{"M", 4, {true, JobStatus::Open}},
                                           SpaceCase{"M", 5, {true, JobStatus::Open}}));

TEST_F(TableCommandsTest, SpaceTwiceRestoresTheMark) {
  LoadRows({"M"});
  PressOn(Key::Space, 1, 1);
  PressOn(Key::Space, 1, 1);
  EXPECT_EQ(Status(1), (RowState{true, JobStatus::Open}));
}

// ------------------------------------------------------------------ keys that do nothing

struct InertKeyCase {
  // Also becomes part of the test's name through the generator below, so it must be unique and use
  // letters, digits and underscores alone.
  const char* name;
  int jobs;
  Key key;
  int row;
  bool busy;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const InertKeyCase& c, std::ostream* os) { *os << c.name; }

class InertKeyTest : public TableCommandsTest,
                     public ::testing::WithParamInterface<InertKeyCase> {};

TEST_P(InertKeyTest, LeavesTableAndModifiedAlone) {
  const InertKeyCase& c = GetParam();
  LoadRows(std::vector<std::string>(c.jobs, "MA"));
  if (c.busy) logic.SetBusy();
  // Taken after loading, so the table changes caused by LoadRows itself do not count.
  const int changes = window.table_changes;
  PressOn(c.key, c.row, 1);
  EXPECT_FALSE(logic.Modified());
  EXPECT_EQ(logic.Table().JobCount(), c.jobs);
  for (int row = 1; row <= c.jobs; ++row)
    EXPECT_EQ(Status(row), (RowState{true, JobStatus::Converted}));
  EXPECT_TRUE(window.questions.empty());
  EXPECT_EQ(window.open_dialogs.size(), 1u) << "only the dialog that loaded the table";
  EXPECT_EQ(window.table_changes, changes);
  EXPECT_FALSE(engine.StopRequested);
}

// With two jobs, row 3 is the empty row at the end; with none, row 1 already is. Escape counts as
// inert when idle, since there is nothing to stop.
INSTANTIATE_TEST_SUITE_P(
    Cases, InertKeyTest,
    ::testing::Values(InertKeyCase{"space_empty_table", 0, Key::Space, 1, false},
                      InertKeyCase{"delete_empty_table", 0, Key::Delete, 1, false},
                      InertKeyCase{"space_header", 2, Key::Space, 0, false},
                      InertKeyCase{"delete_header", 2, Key::Delete, 0, false},
                      InertKeyCase{"space_trailing_row", 2, Key::Space, 3, false},
                      InertKeyCase{"delete_trailing_row", 2, Key::Delete, 3, false},
                      InertKeyCase{"escape_idle", 2, Key::Escape, 1, false},
                      InertKeyCase{"other_key", 2, Key::None, 1, false},
                      InertKeyCase{"space_busy", 2, Key::Space, 1, true},
                      InertKeyCase{"delete_busy", 2, Key::Delete, 1, true},
                      InertKeyCase{"insert_busy", 2, Key::Insert, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableCommandsTest, EscapeWhileBusyStops) {
  LoadRows({"M"});
  logic.SetBusy();
  PressOn(Key::Escape, 1, 1);
  EXPECT_TRUE(engine.StopRequested);
  EXPECT_FALSE(logic.ScanRunning());
}

TEST_F(TableCommandsTest, InsertWhileIdleRunsTheAddFilesCommand) {
  window.open_dialog_results.push_back({"/data/x.fmc"});
  PressOn(Key::Insert, 1, 1);
  // No list was loaded in this test, so the one dialog recorded is the one Insert opened.
  ASSERT_EQ(window.open_dialogs.size(), 1u);
  EXPECT_EQ(window.open_dialogs.front().dialog, FileDialogId::AddFiles);
  EXPECT_EQ(Column(&JobRow::source), (std::vector<std::string>{"/data/x.fmc"}));
}

// ------------------------------------------------------------------ Delete

TEST_F(TableCommandsTest, DeleteAsksWithRowNumberAndYesNo) {
  LoadRows({"M", "A", "E", "MAE"});
  window.confirm_answers.push_back(true);
  // Column 4 is no status cell; Delete acts on the whole row wherever the selection stands in it.
  PressOn(Key::Delete, 2, 4);
  ASSERT_EQ(window.questions.size(), 1u);
  EXPECT_EQ(window.questions.front().text, "Zeile 2 wirklich löschen?");
  EXPECT_EQ(window.questions.front().buttons, ConfirmButtons::YesNo);
  EXPECT_EQ(Column(&JobRow::source), (std::vector<std::string>{"/s1", "/s3", "/s4"}));
  EXPECT_EQ(Column(&JobRow::target), (std::vector<std::string>{"/t1", "/t3", "/t4"}));
  // The rows below move up: old row 3, flags "E", is now row 2, and "MAE" has gone from 4 to 3.
  EXPECT_EQ(Status(2), (RowState{false, JobStatus::Failed}));
  EXPECT_EQ(Status(3), (RowState{true, JobStatus::FailedAfterConverted}));
  EXPECT_EQ(logic.Table().JobCount(), 3);
  EXPECT_TRUE(logic.Modified());
}

TEST_F(TableCommandsTest, DeleteAnsweredNeinChangesNothing) {
  LoadRows({"M", "A"});
  window.confirm_answers.push_back(false);
  PressOn(Key::Delete, 1, 1);
  EXPECT_EQ(Column(&JobRow::source), (std::vector<std::string>{"/s1", "/s2"}));
  EXPECT_FALSE(logic.Modified());
}

TEST_F(TableCommandsTest, DeleteOfTheOnlyRowEmptiesTheTable) {
  LoadRows({"M"});
  window.confirm_answers.push_back(true);
  PressOn(Key::Delete, 1, 0);
  EXPECT_EQ(logic.Table().JobCount(), 0);
  EXPECT_TRUE(logic.Modified());
}

// ------------------------------------------------------------------ "&Editieren" menu

TEST_F(TableCommandsTest, MarkAllMarksEveryRowAndClearsStatusWithoutModified) {
  LoadRows({"", "A", "E", "MAE"});
  logic.MarkAllUnprocessed();
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(Status(row), (RowState{true, JobStatus::Open}));
  EXPECT_EQ(Column(&JobRow::source), (std::vector<std::string>{"/s1", "/s2", "/s3", "/s4"}));
  // Resetting the status of all rows is not treated as a change to the list, unlike Space on a
  // single cell.
  EXPECT_FALSE(logic.Modified());
}

TEST_F(TableCommandsTest, RemoveAllMarksClearsEveryStatusCellWithoutModified) {
  LoadRows({"M", "A", "MAE"});
  logic.RemoveAllMarks();
  // More goes than the mark: A and E are cleared too, so "MAE" ends up unmarked and Open.
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(Status(row), (RowState{false, JobStatus::Open}));
  EXPECT_FALSE(logic.Modified());
}

TEST_F(TableCommandsTest, DeleteProcessedRemovesRowsHoldingA) {
  LoadRows({"A", "MA", "M", "AE", "E"});
  logic.DeleteProcessedRows();
  // The letter A decides, whatever stands beside it: "AE", which failed after a conversion, is
  // removed, while "E" alone stays. Unlike the Delete key, this command asks no question.
  EXPECT_EQ(Column(&JobRow::source), (std::vector<std::string>{"/s3", "/s5"}));
  EXPECT_EQ(logic.Table().JobCount(), 2);
  EXPECT_TRUE(logic.Modified());
  EXPECT_TRUE(window.questions.empty());
}

TEST_F(TableCommandsTest, DeleteProcessedWithoutAnyAChangesNothing) {
  LoadRows({"M", "E"});
  logic.DeleteProcessedRows();
  EXPECT_EQ(logic.Table().JobCount(), 2);
  EXPECT_FALSE(logic.Modified());
}

TEST_F(TableCommandsTest, EditCommandsOnEmptyTableChangeNothing) {
  logic.MarkAllUnprocessed();
  logic.RemoveAllMarks();
  logic.DeleteProcessedRows();
  EXPECT_EQ(logic.Table().JobCount(), 0);
  EXPECT_FALSE(logic.Modified());
}

// ------------------------------------------------------------------ cell selection

TEST_F(TableCommandsTest, SelectingACellShowsTheRowDetails) {
  AddFiles({"/data/sub/Teil.FMC", "/data/b.fmc"});
  // Old text put there on purpose: the details must replace it, not follow it.
  window.messages = "earlier text";
  bool can_select = false;
  // The column comes first and the row second, the reverse of window.selection. can_select starts
  // as false, so a true can have come from this call alone.
  logic.CellSelected(3, 1, can_select);
  EXPECT_TRUE(can_select);
  EXPECT_EQ(window.messages, "1: Teil.FMC\r\n\r\n/data/sub/Teil.FMC\r\n/data/sub/Teil.dxf\r\n");
}

TEST_F(TableCommandsTest, SelectingTheTrailingRowShowsItsIndexAndEmptyLines) {
  AddFiles({"/data/a.fmc", "/data/b.fmc"});
  bool can_select = false;
  logic.CellSelected(0, 3, can_select);
  EXPECT_TRUE(can_select);
  // Two jobs make row 3 the trailing one. It has no name, source or target, but their lines are
  // still written, so the layout stays the same.
  EXPECT_EQ(window.messages, "3: \r\n\r\n\r\n\r\n");
}

TEST_F(TableCommandsTest, SelectingWorksWhileBusyAndLeavesModifiedAlone) {
  LoadRows({"M"});
  logic.SetBusy();
  bool can_select = false;
  logic.CellSelected(5, 1, can_select);
  EXPECT_TRUE(can_select);
  EXPECT_EQ(window.messages, "1: s1\r\n\r\n/s1\r\n/t1\r\n");
  EXPECT_FALSE(logic.Modified());
}

}  // namespace
}  // namespace korvane::testing
