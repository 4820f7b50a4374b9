#include "persistence/run_log.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::CalendarTime;
using testing::FixturePath;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

// Hands out the given times one per call, so that each entry shows which reading it took.
class ScriptedClock : public Clock {
 public:
  explicit ScriptedClock(std::vector<std::tm> times) : times_(std::move(times)) {}
  std::tm Now() override { return times_.at(next_++); }
  std::size_t calls() const { return next_; }

 private:
  std::vector<std::tm> times_;
  std::size_t next_ = 0;
};

const std::string kProgram = "/opt/korvane/korvane";
const std::string kOkStatus =
    "Fehlerstatus: 0\r\n Quelldatei: /cnc/fmc/Teil3.FMC\r\n Zieldatei:  /cnc/dxf/Teil3.dxf\r\n"
    " Datei wurde fehlerfrei konvertiert!\r\n";
const std::string kFailedStatus =
    "Fehlerstatus: 55\r\n Quelldatei: /cnc/fmc/Kurz.FMC\r\n Zieldatei:  /cnc/dxf/Kurz.dxf\r\n"
    " Quelldatei hat weniger als 3 Zeilen!\r\n([NCAD400])\r\n";

// A golden log. Its date texts are the C locale's ("03/05/24 14:07:09", at midnight the date
// alone); each becomes what the program's own DateTimeText gives for that time, which on
// Windows follows the user's locale. DateTimeText itself is checked on its own per system.
std::string Golden(const char* name) {
  const std::string text = ReadFileBytes(FixturePath(std::string("persistence/") + name));
  static const std::regex c_date(R"((\d\d)/(\d\d)/(\d\d)(?: (\d\d):(\d\d):(\d\d))?)");
  std::string result;
  auto rest = text.cbegin();
  for (std::sregex_iterator m(text.begin(), text.end(), c_date), end; m != end; ++m) {
    const auto number = [&](int i) { return (*m)[i].matched ? std::stoi((*m)[i].str()) : 0; };
    result.append(rest, (*m)[0].first);
    result += DateTimeText(
        CalendarTime(2000 + number(3), number(1), number(2), number(4), number(5), number(6)));
    rest = (*m)[0].second;
  }
  result.append(rest, text.cend());
  return result;
}

class RunLogOnDisk : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_TIME, "C"); }

  TempFolder folder;
  std::unique_ptr<FileSystem> fs = MakeNativeFileSystem();
  std::string file = folder / "korvane.log";
  ScriptedClock clock{{CalendarTime(2024, 3, 5, 14, 7, 9), CalendarTime(2024, 3, 5, 14, 7, 10),
                       CalendarTime(2024, 3, 5, 14, 7, 11)}};
  RunLog log{*fs, clock, file};
};

TEST_F(RunLogOnDisk, StartEntry) {
  log.StartRunLog(kProgram);
  EXPECT_EQ(ReadFileBytes(file), Golden("run_log_start.log"));
  EXPECT_EQ(log.FileName(), file);
}

TEST_F(RunLogOnDisk, SecondStartBeginsAfresh) {
  WriteFileBytes(file, "alter Inhalt eines frueheren Laufs\r\n");
  ScriptedClock first_clock{{CalendarTime(2024, 3, 4, 9, 0, 0)}};
  RunLog(*fs, first_clock, file).StartRunLog("/alt/korvane");
  log.StartRunLog(kProgram);
  EXPECT_EQ(ReadFileBytes(file), Golden("run_log_start.log"));
}

TEST_F(RunLogOnDisk, JobEntryOfNeverSavedTable) {
  log.StartRunLog(kProgram);
  log.LogJobEntry(3, false, JobStatus::Converted, "", kOkStatus);
  EXPECT_EQ(ReadFileBytes(file), Golden("run_log_job_ok.log"));
}

TEST_F(RunLogOnDisk, JobEntryWithDetailLineAtMidnight) {
  ScriptedClock midnight{{CalendarTime(2024, 3, 5, 14, 7, 9), CalendarTime(2024, 3, 6, 0, 0, 0)}};
  RunLog night_log(*fs, midnight, file);
  night_log.StartRunLog(kProgram);
  night_log.LogJobEntry(2, true, JobStatus::Failed, "/home/u/liste.krv", kFailedStatus);
  EXPECT_EQ(ReadFileBytes(file), Golden("run_log_job_failed.log"));
}

TEST_F(RunLogOnDisk, ListSavedEntriesWithAndWithoutFailureLine) {
  log.StartRunLog(kProgram);
  log.LogListSaved("/home/u/liste.krv", 0);
  log.LogListSaved("/home/u/fehlt/liste.krv", 28);
  EXPECT_EQ(ReadFileBytes(file), Golden("run_log_saved.log"));
}

TEST_F(RunLogOnDisk, EntriesWithoutLogFileAreDropped) {
  log.LogJobEntry(1, false, JobStatus::Converted, "", kOkStatus);
  log.LogListSaved("/home/u/liste.krv", 0);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(RunLogOnDisk, EntriesAfterLogWasDeletedAreDropped) {
  log.StartRunLog(kProgram);
  std::filesystem::remove(file);
  log.LogJobEntry(1, false, JobStatus::Converted, "", kOkStatus);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(RunLogOnDisk, StartInMissingFolderIsSilent) {
  RunLog lost(*fs, clock, folder / "fehlt/korvane.log");
  lost.StartRunLog(kProgram);
  lost.LogListSaved("/home/u/liste.krv", 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "fehlt"));
}

// A link in the log's place is replaced by the new log; the file it pointed to stays as it was.
TEST_F(RunLogOnDisk, StartReplacesLinkInsteadOfWritingThroughIt) {
  const std::string other = folder / "fremd.txt";
  WriteFileBytes(other, "fremde Datei");
  std::filesystem::create_symlink(other, file);
  log.StartRunLog(kProgram);
  EXPECT_EQ(ReadFileBytes(other), "fremde Datei");
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  EXPECT_EQ(ReadFileBytes(file), Golden("run_log_start.log"));
}

// Kept open for a batch: each entry is in the file as soon as it is made, not when the log
// closes, and the bytes are those of an entry that opened the file itself.
TEST_F(RunLogOnDisk, KeptOpenLogHasEachEntryAtOnce) {
  log.StartRunLog(kProgram);
  log.KeepOpen();
  log.LogJobEntry(3, false, JobStatus::Converted, "", kOkStatus);
  EXPECT_EQ(ReadFileBytes(file), Golden("run_log_job_ok.log"));
}

TEST_F(RunLogOnDisk, KeptOpenLogThatWasMissingTriesAgainPerEntry) {
  log.KeepOpen();
  log.StartRunLog(kProgram);
  log.LogJobEntry(3, false, JobStatus::Converted, "", kOkStatus);
  EXPECT_EQ(ReadFileBytes(file), Golden("run_log_job_ok.log"));
}

class RunLogWithFaults : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_TIME, "C"); }

  MemoryFileSystem fs;
  ScriptedClock clock{{CalendarTime(2024, 3, 5, 14, 7, 9), CalendarTime(2024, 3, 5, 14, 7, 10),
                       CalendarTime(2024, 3, 5, 14, 7, 11)}};
  RunLog log{fs, clock, "/opt/korvane/korvane.log"};
};

TEST_F(RunLogWithFaults, FailedAppendWritesNothing) {
  log.StartRunLog(kProgram);
  fs.faults.fail_append = true;
  log.LogJobEntry(1, false, JobStatus::Converted, "", kOkStatus);
  log.LogListSaved("/l.krv", 5);
  EXPECT_EQ(fs.files["/opt/korvane/korvane.log"], Golden("run_log_start.log"));
}

TEST_F(RunLogWithFaults, FailedWriteDoesNotStopTheEntry) {
  log.StartRunLog(kProgram);
  fs.ResetCounters();
  fs.faults.fail_write_number = 1;  // the entry's date-time line
  log.LogJobEntry(3, false, JobStatus::Converted, "", kOkStatus);
  const std::string expected_entry =
      "Tabelle: \r\nZeile:   3 / 3A\r\n" + kOkStatus + "\r\n\r\n\r\n";
  EXPECT_EQ(fs.files["/opt/korvane/korvane.log"], Golden("run_log_start.log") + expected_entry);
}

// Once kept open, the entries no longer open the file: an open that would fail now changes
// nothing.
TEST_F(RunLogWithFaults, KeptOpenLogNeedsNoFurtherOpen) {
  log.StartRunLog(kProgram);
  log.KeepOpen();
  fs.faults.fail_append = true;
  log.LogJobEntry(3, false, JobStatus::Converted, "", kOkStatus);
  EXPECT_EQ(fs.files["/opt/korvane/korvane.log"], Golden("run_log_job_ok.log"));
}

TEST_F(RunLogWithFaults, FailedCreateAtStartIsSilent) {
  fs.faults.fail_create = true;
  log.StartRunLog(kProgram);
  log.LogListSaved("/l.krv", 0);
  EXPECT_EQ(fs.files.count("/opt/korvane/korvane.log"), 0u);
}

}  // namespace
}  // namespace korvane
