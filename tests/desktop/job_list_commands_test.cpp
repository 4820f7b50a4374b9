/*
 * Drives saving, opening and discarding a job list through the window logic and checks the result
 * in three places: the in-memory files, the table with its modified flag and list file name, and
 * what the scripted window recorded. A test queues the answers for dialogs and questions before it
 * runs the command that needs them. The recordings are not cleared between steps, so a count of
 * dialogs or questions includes those from earlier steps of the same test.
 */
#include <gtest/gtest.h>

#include "logic_fixture.h"

namespace korvane::testing {
namespace {

constexpr const char* kListPath = "/lists/jobs.krv";
constexpr const char* kDiscardQuestion =
    "Die aktuelle Tabelle wurde noch nicht gespeichert!\r\nTrotzdem fortfahren?";

class JobListCommandsTest : public LogicTest {
 protected:
  // LogicTest registers only /prog, the program's folder; the lists of these tests live in /lists,
  // so that folder is added here.
  void SetUp() override {
    Start();
    fs.folders.insert("/lists");
  }

  // An empty path in this queue stands for a cancelled dialog.
  void SaveAs(const std::string& path) {
    window.save_dialog_results.push_back(path);
    logic.SaveAs();
  }

  // One queue entry holds all files picked in one dialog, hence the braces around the single path.
  // An empty entry stands for a cancelled dialog.
  void Open(const std::string& path) {
    window.open_dialog_results.push_back({path});
    logic.OpenJobList();
  }
};

TEST_F(JobListCommandsTest, SaveWithoutListFileNameAsksForANameWithTheListFilter) {
  AddFiles({"/data/a.fmc"});
  window.save_dialog_results.push_back(kListPath);
  logic.Save();
  ASSERT_EQ(window.save_dialogs.size(), 1u);
  EXPECT_EQ(window.save_dialogs.front().dialog, FileDialogId::SaveJobList);
  EXPECT_EQ(window.save_dialogs.front().filter, "KRV-Dateien (*.krv) |*.krv");
  EXPECT_EQ(window.save_dialogs.front().default_extension, "krv");
  EXPECT_EQ(logic.ListFileName(), kListPath);
  // A job added through the file dialog is marked and open, which gives the flags line M. Source
  // and target follow, and [E] closes the list.
  EXPECT_EQ(fs.files.at(kListPath), "[1]\r\nM\r\n/data/a.fmc\r\n/data/a.dxf\r\n[E]\r\n\r\n");
  EXPECT_FALSE(logic.Modified());
  // The log gives the saved path on a line of its own, indented by three blanks.
  EXPECT_EQ(LogLinesStartingWith("   "), (std::vector<std::string>{"   /lists/jobs.krv"}));
  EXPECT_EQ(fs.files.at(kLogFile).find("Schreibfehler"), std::string::npos);
}

TEST_F(JobListCommandsTest, SaveWithListFileNameWritesWithoutDialog) {
  SaveAs(kListPath);
  AddFiles({"/data/b.fmc"});
  logic.Save();
  // The one dialog comes from SaveAs; Save adds none because the list already has a name.
  EXPECT_EQ(window.save_dialogs.size(), 1u);
  EXPECT_EQ(fs.files.at(kListPath), "[1]\r\nM\r\n/data/b.fmc\r\n/data/b.dxf\r\n[E]\r\n\r\n");
  EXPECT_FALSE(logic.Modified());
  // One entry is from SaveAs, which saved the still empty table, the other from Save.
  EXPECT_EQ(LogLinesStartingWith("Tabelle gespeichert unter : ").size(), 2u);
}

TEST_F(JobListCommandsTest, CancelledSaveAsChangesNothingAndLogsNothing) {
  AddFiles({"/data/a.fmc"});
  window.save_dialog_results.push_back("");
  logic.SaveAs();
  EXPECT_EQ(logic.ListFileName(), "");
  EXPECT_TRUE(logic.Modified());
  EXPECT_EQ(fs.files.count(kListPath), 0u);
  EXPECT_TRUE(LogLinesStartingWith("Tabelle gespeichert").empty());
}

// The chosen name is kept although the write failed, but the modified flag stays set, so the jobs
// still count as unsaved.
TEST_F(JobListCommandsTest, FailedSaveReportsKeepsModifiedAndOldFileAndLogsTheCode) {
  fs.files[kListPath] = "previous list";
  AddFiles({"/data/a.fmc"});
  fs.faults.fail_replace = true;
  SaveAs(kListPath);
  ASSERT_EQ(window.message_boxes.size(), 1u);
  EXPECT_EQ(window.message_boxes.front(),
            std::to_string(MemoryFileSystem::kInjectedError) +
                " / Beim Speichern der Tabelle ist ein Fehler aufgetreten !");
  EXPECT_TRUE(logic.Modified());
  EXPECT_EQ(logic.ListFileName(), kListPath);
  EXPECT_EQ(fs.files.at(kListPath), "previous list");
  // The same error code leads both the message box and the log line, so the two can be matched.
  EXPECT_EQ(LogLinesStartingWith(std::to_string(MemoryFileSystem::kInjectedError) + " / "),
            (std::vector<std::string>{std::to_string(MemoryFileSystem::kInjectedError) +
                                      " / dabei ist ein Schreibfehler aufgetreten !!!!"}));
}

TEST_F(JobListCommandsTest, SaveAndOpenReproduceEveryCell) {
  // No target here follows from its source, so a loader that computed targets instead of reading
  // them would fail.
  LoadTable({{true, JobStatus::Open, "/s1", "/t1"},
             {false, JobStatus::FailedAfterConverted, "/s2", "/elsewhere/t2"},
             {true, JobStatus::FailedAfterConverted, "/s3", "/t3"}});
  SaveAs(kListPath);
  // Emptying the table first makes sure that the rows checked below come from the file. SaveAs has
  // cleared the modified flag, so no question is asked and no answer is queued.
  logic.NewJobList();
  ASSERT_EQ(logic.Table().JobCount(), 0);
  Open(kListPath);
  EXPECT_EQ(Column(&JobRow::source), (std::vector<std::string>{"/s1", "/s2", "/s3"}));
  EXPECT_EQ(Column(&JobRow::target), (std::vector<std::string>{"/t1", "/elsewhere/t2", "/t3"}));
  EXPECT_EQ(Status(2), (RowState{false, JobStatus::FailedAfterConverted}));
  EXPECT_EQ(Status(3), (RowState{true, JobStatus::FailedAfterConverted}));
  EXPECT_EQ(logic.ListFileName(), kListPath);
  EXPECT_FALSE(logic.Modified());
}

// No file exists at this path, so the load itself fails; only the arguments of the dialog matter
// here.
TEST_F(JobListCommandsTest, OpenUsesTheListDialog) {
  Open(kListPath);
  ASSERT_EQ(window.open_dialogs.size(), 1u);
  EXPECT_EQ(window.open_dialogs.front().dialog, FileDialogId::OpenJobList);
  EXPECT_EQ(window.open_dialogs.front().filter, "KRV-Dateien (*.krv) |*.krv");
  EXPECT_EQ(window.open_dialogs.front().default_extension, "krv");
  EXPECT_FALSE(window.open_dialogs.front().multi_select);
}

// LoadTable leaves the table unmodified, so no question comes first. Cancelling the dialog does
// not bring back the old jobs or the old list name.
TEST_F(JobListCommandsTest, OpenClearsTheTableBeforeTheDialogEvenWhenCancelled) {
  LoadTable({{true, JobStatus::Open, "/s1", "/t1"}});
  window.open_dialog_results.push_back({});
  logic.OpenJobList();
  EXPECT_EQ(logic.Table().JobCount(), 0);
  EXPECT_EQ(logic.ListFileName(), "");
}

// The question comes before the clearing and before the dialog, so a refusal leaves everything as
// it was.
TEST_F(JobListCommandsTest, OpenRefusedByDiscardQuestionKeepsTheTable) {
  AddFiles({"/data/a.fmc"});
  window.confirm_answers.push_back(false);
  logic.OpenJobList();
  EXPECT_EQ(window.open_dialogs.size(), 1u) << "only the add-files dialog";
  EXPECT_EQ(logic.Table().JobCount(), 1);
  EXPECT_TRUE(logic.Modified());
  EXPECT_EQ(window.questions.front().text, kDiscardQuestion);
}

struct LoadErrorCase {
  const char* name;
  const char* content;  // nullptr: no file
  // The number the message must show in parentheses.
  int code;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LoadErrorCase& c, std::ostream* os) { *os << c.name; }

class OpenErrorTest : public JobListCommandsTest,
                      public ::testing::WithParamInterface<LoadErrorCase> {};

// Where the first job in the file is complete and a later one is broken, that first job is dropped
// too: a failed load leaves no partial table and no list name.
TEST_P(OpenErrorTest, ShowsTheCodeAndEmptiesTheTable) {
  if (GetParam().content != nullptr) fs.files[kListPath] = GetParam().content;
  Open(kListPath);
  ASSERT_EQ(window.message_boxes.size(), 1u);
  EXPECT_EQ(window.message_boxes.front(),
            "Beim lesen der Datei\r\n\r\n/lists/jobs.krv\r\n\r\nist ein Fehler aufgetreten (" +
                std::to_string(GetParam().code) + ") !");
  EXPECT_EQ(logic.Table().JobCount(), 0);
  EXPECT_EQ(logic.ListFileName(), "");
}

// The second entry fails in two ways: a blank before its bracket gives 30, a bracket that is never
// closed gives 31. Data that stops inside a job, here after the flags line, gives 40.
INSTANTIATE_TEST_SUITE_P(
    Codes, OpenErrorTest,
    ::testing::Values(LoadErrorCase{"missing_file", nullptr, 10},
                      LoadErrorCase{"blank_before_bracket",
                                    "[1]\r\nM\r\n/s\r\n/t\r\n [2]\r\nM\r\n/s\r\n/t\r\n", 30},
                      LoadErrorCase{"no_closing_bracket",
                                    "[1]\r\nM\r\n/s\r\n/t\r\n[2\r\nM\r\n/s\r\n/t\r\n", 31},
                      LoadErrorCase{"ends_after_flags", "[1]\r\nM\r\n", 40}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a missing file, which gives code 10, an existing empty file is a valid list without jobs,
// and its name is taken over.
TEST_F(JobListCommandsTest, OpenZeroBytesGivesEmptyTableWithListFileName) {
  fs.files[kListPath] = "";
  Open(kListPath);
  EXPECT_TRUE(window.message_boxes.empty());
  EXPECT_EQ(logic.Table().JobCount(), 0);
  EXPECT_EQ(logic.ListFileName(), kListPath);
}

// Saving the empty table first gives the list a name, so the test can tell whether New keeps or
// forgets it.
TEST_F(JobListCommandsTest, NewAsksOnlyWhenModifiedAndForgetsTheListFile) {
  SaveAs(kListPath);
  AddFiles({"/data/a.fmc"});
  window.confirm_answers.push_back(false);
  logic.NewJobList();
  EXPECT_EQ(logic.Table().JobCount(), 1);
  EXPECT_EQ(logic.ListFileName(), kListPath);

  window.confirm_answers.push_back(true);
  logic.NewJobList();
  EXPECT_EQ(logic.Table().JobCount(), 0);
  EXPECT_EQ(logic.ListFileName(), "");
  EXPECT_FALSE(logic.Modified());

  logic.NewJobList();  // unmodified: no further question
  // The two questions belong to the refused and the accepted call above.
  EXPECT_EQ(window.questions.size(), 2u);
}

}  // namespace
}  // namespace korvane::testing
