/*
 * Runs job lists through the convert command and checks exit code, result texts, log, rewritten
 * list and targets against strings built byte for byte. The helpers at the top build the list
 * blocks, result texts and log entries, so input and expectation share one format. The fixture
 * lays out seven rows covering the flag combinations, and its tests run that same list or a
 * smaller one. The last test leaves the fixture and uses an in-memory file system, where a failing
 * save can be forced.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "cli_fixture.h"
#include "conversion/conversion_engine.h"
#include "support/memory_file_system.h"

namespace korvane::testing {
namespace {

// Empty flags still give a line of their own, so a block keeps four lines after CRLF splitting:
// row 2 becomes "[2]", "", source, target.
std::string Block(int n, const std::string& flags, const std::string& source,
                  const std::string& target) {
  return "[" + std::to_string(n) + "]\r\n" + flags + "\r\n" + source + "\r\n" + target + "\r\n";
}

// The message comes from ResultMessage, so these tests pin the layout and the code but not the
// wording. The detail line appears only when there is a detail.
std::string StatusTextOf(int code, const std::string& source, const std::string& target,
                         const std::string& detail = "") {
  std::string text = "Fehlerstatus: " + std::to_string(code) + "\r\n Quelldatei: " + source +
                     "\r\n Zieldatei:  " + target + "\r\n " + ResultMessage(code) + "\r\n";
  if (!detail.empty()) text += "(" + detail + ")\r\n";
  return text;
}

// The cells follow the second row number without a space, as in "1 / 1A". status_text already ends
// in CRLF, so three blank lines close the entry.
std::string JobEntry(int row, const std::string& cells, const std::string& list,
                     const std::string& status_text) {
  return FixedClockText() + "\r\nTabelle: " + list + "\r\nZeile:   " + std::to_string(row) + " / " +
         std::to_string(row) + cells + "\r\n" + status_text + "\r\n\r\n\r\n";
}

class JobListRun : public CliTest {
 protected:
  // fehlt.fmc is deliberately not created, and neither is the folder dxf/tief, which row 4's
  // conversion has to make.
  void SetUp() override {
    Put("fmc/gut.fmc", kDrawing);
    Put("fmc/kurz.fmc", kTooShort);
    Put("fmc/nochmal.fmc", kOtherDrawing);
    Put("fmc/frei.fmc", kDrawing);
    Put("fmc/da.fmc", kDrawing);
    Put("dxf/da.dxf", "schon da");
    list = dir / "auftrag.krv";
    // Marked, unmarked, failing, marked again after success, a missing source, processed
    // and unmarked, and one whose target exists.
    Put("auftrag.krv", Block(1, "M", dir / "fmc/gut.fmc", dir / "dxf/gut.dxf") +
                           Block(2, "", dir / "fmc/frei.fmc", dir / "dxf/frei.dxf") +
                           Block(3, "M", dir / "fmc/kurz.fmc", dir / "dxf/kurz.dxf") +
                           Block(4, "AM", dir / "fmc/nochmal.fmc", dir / "dxf/tief/nochmal.dxf") +
                           Block(5, "ME", dir / "fmc/fehlt.fmc", dir / "dxf/fehlt.dxf") +
                           Block(6, "A", dir / "fmc/gut.fmc", dir / "dxf/sechs.dxf") +
                           Block(7, "M", dir / "fmc/da.fmc", dir / "dxf/da.dxf") + "[E]\r\n\r\n");
  }

  std::string list;
};

TEST_F(JobListRun, ConvertsMarkedRowsInTableOrderAndWritesTheStatusBack) {
  // Three workers may finish in any order, yet results and log entries are expected in table
  // order. Rows 3, 5 and 7 fail, hence exit code 1.
  const CommandRun run =
      Convert({"--list", list, "--update-list", "--log", dir / "lauf.log", "-j", "3"});
  EXPECT_EQ(run.exit_code, 1);

  const std::string ok1 = StatusTextOf(0, dir / "fmc/gut.fmc", dir / "dxf/gut.dxf");
  const std::string short3 =
      StatusTextOf(55, dir / "fmc/kurz.fmc", dir / "dxf/kurz.dxf", "[NCAD404]");
  const std::string ok4 = StatusTextOf(0, dir / "fmc/nochmal.fmc", dir / "dxf/tief/nochmal.dxf");
  // A source that cannot be opened shows the line read last before it, by row 4's job.
  const std::string missing5 =
      StatusTextOf(50, dir / "fmc/fehlt.fmc", dir / "dxf/fehlt.dxf", "R=2");
  const std::string exists7 = StatusTextOf(12, dir / "fmc/da.fmc", dir / "dxf/da.dxf");
  EXPECT_EQ(run.out, ok1 + short3 + ok4 + missing5 + exists7);

  // Success replaces the flags with A, so AM becomes A. Failure keeps M and sets E, so M becomes
  // ME and ME stays. Unmarked rows 2 and 6 come back unchanged.
  EXPECT_EQ(Read("auftrag.krv"),
            Block(1, "A", dir / "fmc/gut.fmc", dir / "dxf/gut.dxf") +
                Block(2, "", dir / "fmc/frei.fmc", dir / "dxf/frei.dxf") +
                Block(3, "ME", dir / "fmc/kurz.fmc", dir / "dxf/kurz.dxf") +
                Block(4, "A", dir / "fmc/nochmal.fmc", dir / "dxf/tief/nochmal.dxf") +
                Block(5, "ME", dir / "fmc/fehlt.fmc", dir / "dxf/fehlt.dxf") +
                Block(6, "A", dir / "fmc/gut.fmc", dir / "dxf/sechs.dxf") +
                Block(7, "ME", dir / "fmc/da.fmc", dir / "dxf/da.dxf") + "[E]\r\n\r\n");
  EXPECT_TRUE(Exists("dxf/gut.dxf"));
  EXPECT_TRUE(Exists("dxf/tief/nochmal.dxf"));
  EXPECT_FALSE(Exists("dxf/frei.dxf"));
  EXPECT_FALSE(Exists("dxf/sechs.dxf"));
  EXPECT_FALSE(Exists("dxf/kurz.dxf"));
  // The existing target keeps its old bytes because --overwrite is not given.
  EXPECT_EQ(Read("dxf/da.dxf"), "schon da");

  // The log shows A or M for a finished row but not the E that the list receives: row 3 is "M"
  // here and "ME" there.
  EXPECT_EQ(Read("lauf.log"), FixedClockText() + " Neustart:\r\n" + kProgramPath + "\r\n\r\n\r\n" +
                                  JobEntry(1, "A", list, ok1) + JobEntry(3, "M", list, short3) +
                                  JobEntry(4, "A", list, ok4) + JobEntry(5, "M", list, missing5) +
                                  JobEntry(7, "M", list, exists7) + "\r\n\r\n" + FixedClockText() +
                                  "  ####################\r\nTabelle gespeichert unter : \r\n   " +
                                  list + "\r\n\r\n\r\n\r\n");
}

TEST_F(JobListRun, WithoutUpdateListTheListStaysAsItWas) {
  const std::string before = Read("auftrag.krv");
  const CommandRun run = Convert({"--list", list, "-q"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(Read("auftrag.krv"), before);
  // Quiet: only the failures.
  EXPECT_TRUE(run.out.starts_with("Fehlerstatus: 55\r\n")) << run.out;
  EXPECT_EQ(run.out.find("Fehlerstatus: 0\r\n"), std::string::npos);
  // Row 7's existing target is left out too, although that result earns the row an E when the list
  // is saved.
  EXPECT_EQ(run.out.find("Fehlerstatus: 12\r\n"), std::string::npos);
}

TEST_F(JobListRun, NoMarkedRowSaysSoAndConvertsNothing) {
  Put("leer.krv", Block(1, "A", dir / "fmc/gut.fmc", dir / "dxf/gut.dxf") + "[E]\r\n\r\n");
  const CommandRun run = Convert({"--list", dir / "leer.krv", "--log", dir / "lauf.log"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "Es wurden keine abzuarbeitenden (markierten) Dateien gefunden !\r\n");
  EXPECT_FALSE(Exists("dxf/gut.dxf"));
  // The start header is written even when no job runs.
  EXPECT_EQ(Read("lauf.log"), FixedClockText() + " Neustart:\r\n" + kProgramPath + "\r\n\r\n\r\n");
}

// Exit code 0 although rows 3, 5 and 7 would fail: nothing is converted, and --dry-run wins over
// --update-list.
TEST_F(JobListRun, DryRunNamesTheMarkedRowsAndTouchesNothing) {
  const std::string before = Read("auftrag.krv");
  const CommandRun run =
      Convert({"--list", list, "--update-list", "--dry-run", "--format", "json"});
  EXPECT_EQ(run.exit_code, 0);
  std::vector<int> rows;
  std::istringstream lines(run.out);
  // A line that is not JSON, or has no numeric row, throws and fails the test.
  for (std::string line; std::getline(lines, line);)
    rows.push_back(nlohmann::json::parse(line)["row"]);
  EXPECT_EQ(rows, (std::vector<int>{1, 3, 4, 5, 7}));
  EXPECT_EQ(Read("auftrag.krv"), before);
  EXPECT_FALSE(Exists("dxf/gut.dxf"));
}

TEST(JobListSave, AFailedSaveIsReportedAndGivesExitOne) {
  MemoryFileSystem fs;
  fs.files["/job/fmc/gut.fmc"] = kDrawing;
  fs.files["/job/liste.krv"] = "[1]\r\nM\r\n/job/fmc/gut.fmc\r\n/job/dxf/gut.dxf\r\n[E]\r\n\r\n";
  // The fault hits the saving of the list but not the target: the job still reports 0, so exit
  // code 1 comes from the save alone.
  fs.faults.fail_replace = true;
  std::ostringstream out, err;
  // One worker and no log: the in-memory file system is used by one thread at a time.
  const int status =
      RunConvertCommand({"--list", "/job/liste.krv", "--update-list", "-j", "1"}, fs, out, err);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(out.str().starts_with("Fehlerstatus: 0\r\n"));
  EXPECT_NE(err.str().find(" / Beim Speichern der Tabelle ist ein Fehler aufgetreten !"),
            std::string::npos)
      << err.str();
  // The old list survives whole, so row 1 stays marked M although its target now exists.
  EXPECT_EQ(fs.files["/job/liste.krv"],
            "[1]\r\nM\r\n/job/fmc/gut.fmc\r\n/job/dxf/gut.dxf\r\n[E]\r\n\r\n");
  EXPECT_EQ(fs.files.count("/job/dxf/gut.dxf"), 1u);
}

}  // namespace
}  // namespace korvane::testing
