/*
 * Pins down the job list's text format and how loading and saving behave when something fails. A
 * row is a block of four lines, namely a head in brackets, the flags, the source and the target,
 * and "[E]" with an empty line ends the list. FormatJobList is checked against literal text and a
 * golden file, then serves as the reference for what SaveJobList writes. Round trips run in a real
 * temporary folder, while injected faults and malformed contents use the in-memory file system.
 * Loading returns a code and leaves in the vector the complete rows read before it stopped.
 */
#include "persistence/job_list_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include "support/file_size_limit.h"
#endif
#include "support/memory_file_system.h"
#include "support/temp_folder.h"

namespace korvane {

// Google Test finds this function through the namespace of JobRow, so it must stay outside the
// unnamed namespace below.
void PrintTo(const JobRow& row, std::ostream* os) {
  *os << "{" << row.marked << "|" << static_cast<int>(row.status) << "|" << row.source << "|"
      << row.target << "}";
}

namespace {

using testing::FixturePath;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

// The table of the two-row example: the first row marked, the second processed with an error.
std::vector<JobRow> TwoRows() {
  // These rows and two_rows.krv describe the same table and must be changed together.
  return {{true, JobStatus::Open, "C:\\CNC\\FMC\\Teil1.FMC", "C:\\CNC\\DXF\\Teil1.dxf"},
          {false, JobStatus::FailedAfterConverted, "C:\\CNC\\FMC\\Kunde\\Teil2.fmc",
           "C:\\CNC\\DXF\\kunde\\Teil2.dxf"}};
}

TEST(FormatJobList, EmptyTableIsEndMarkerAndEmptyLine) {
  EXPECT_EQ(FormatJobList({}), std::string("[E]\r\n\r\n"));
  // Three characters for the marker and two for each of the two line ends make 7.
  EXPECT_EQ(FormatJobList({}).size(), 7u);
}

TEST(FormatJobList, TwoRowsMatchGoldenFile) {
  EXPECT_EQ(FormatJobList(TwoRows()), ReadFileBytes(FixturePath("persistence/two_rows.krv")));
}

TEST(FormatJobList, FlagsAreJoinedInColumnOrder) {
  const std::vector<JobRow> rows = {{true, JobStatus::FailedAfterConverted, "s", "t"},
                                    {false, JobStatus::Open, "s", "t"},
                                    {true, JobStatus::Failed, "s", "t"}};
  // FailedAfterConverted writes both A and E, Failed only E. A row without flags still gets its
  // empty line, so that every block keeps four lines.
  EXPECT_EQ(FormatJobList(rows),
            "[1]\r\nMAE\r\ns\r\nt\r\n[2]\r\n\r\ns\r\nt\r\n[3]\r\nME\r\ns\r\nt\r\n[E]\r\n\r\n");
}

class JobListOnDisk : public ::testing::Test {
 protected:
  TempFolder folder;
  std::unique_ptr<FileSystem> fs = MakeNativeFileSystem();
  std::string file = folder / "liste.krv";
};

TEST_F(JobListOnDisk, SaveThenLoadReproducesEveryCell) {
#ifdef _WIN32
  // The program's texts are UTF-8 on Windows; the file holds them in code page 1252.
  const char* const kMueller = "C:\\Windows\\M\xC3\xBCller.dxf";
#else
  // Linux stores a cell's bytes as they are, a byte of code page 1252 included.
  const char* const kMueller = "C:\\Windows\\M\xFCller.dxf";
#endif
  // The last row has "[E]" as its source, which must not end the list: the marker counts only
  // where the head of a block is expected. The row before it shows that blanks around a path are
  // kept.
  const std::vector<JobRow> rows = {
      {true, JobStatus::Open, "/cnc/fmc/Teil1.FMC", "/cnc/dxf/Teil1.dxf"},
      {false, JobStatus::Converted, "/cnc/fmc/Kunde \xC3\x84rger/Teil2.fmc",
       "/cnc/dxf/Kunde \xC3\x84rger/Teil2.dxf"},
      {true, JobStatus::FailedAfterConverted, " /mit Leerzeichen ", kMueller},
      {false, JobStatus::Open, "[E]", "x"}};
  ASSERT_EQ(SaveJobList(*fs, file, rows), 0);
  EXPECT_EQ(ReadFileBytes(file), FormatJobList(rows));

  std::vector<JobRow> loaded;
  EXPECT_EQ(LoadJobList(*fs, file, loaded), 0);
  EXPECT_EQ(loaded, rows);
}

TEST_F(JobListOnDisk, EmptyTableRoundTrips) {
  ASSERT_EQ(SaveJobList(*fs, file, {}), 0);
  EXPECT_EQ(ReadFileBytes(file), "[E]\r\n\r\n");
  // The vector starts filled, so an empty result proves that loading clears it.
  std::vector<JobRow> loaded = TwoRows();
  EXPECT_EQ(LoadJobList(*fs, file, loaded), 0);
  EXPECT_TRUE(loaded.empty());
}

TEST_F(JobListOnDisk, SaveReplacesLongerOldFile) {
  WriteFileBytes(file, std::string(4096, 'x'));
  ASSERT_EQ(SaveJobList(*fs, file, TwoRows()), 0);
  // Loading would not notice leftovers of the old file, since lines after the end marker are not
  // read, so the bytes themselves are compared.
  EXPECT_EQ(ReadFileBytes(file), ReadFileBytes(FixturePath("persistence/two_rows.krv")));
}

TEST_F(JobListOnDisk, MissingFileGivesCode10) {
  std::vector<JobRow> rows = TwoRows();
  EXPECT_EQ(LoadJobList(*fs, folder / "fehlt.krv", rows), 10);
  // The old rows are gone even though nothing could be opened.
  EXPECT_TRUE(rows.empty());
}

TEST_F(JobListOnDisk, FolderGivesCode10) {
  std::vector<JobRow> rows;
  EXPECT_EQ(LoadJobList(*fs, folder.path().string(), rows), 10);
}

TEST_F(JobListOnDisk, SaveIntoMissingFolderFailsWithErrorNumber) {
  const std::string missing = folder / "fehlt/liste.krv";
  // Saving returns the system's error number, while loading has codes of its own such as 10. The
  // missing folder is not created.
  EXPECT_EQ(SaveJobList(*fs, missing, TwoRows()), ENOENT);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

#ifndef _WIN32  // a full disk is simulated with setrlimit, which Windows lacks
// The save runs out of room half way (a full disk): the previous list stays whole.
TEST_F(JobListOnDisk, FailedSaveKeepsOldList) {
  const std::string old_list = ReadFileBytes(FixturePath("persistence/two_rows.krv"));
  WriteFileBytes(file, old_list);
  // The paths alone take 200 * 200 = 40000 bytes, far beyond the limit of 4096, so the write fails
  // part of the way through.
  std::vector<JobRow> many(200, JobRow{true, JobStatus::Open, std::string(100, 's'),
                                       std::string(100, 't')});
  IoResult result = 0;
  {
    // The limit applies to the whole process, so the inner block lifts it again before the checks
    // run.
    testing::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.active());
    result = SaveJobList(*fs, file, many);
  }
  EXPECT_EQ(result, EFBIG);
  EXPECT_EQ(ReadFileBytes(file), old_list);
  // One entry means that only the old list is left in the folder, with no half-written file beside
  // it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}
#endif

TEST(JobListWithFaults, FailedReplaceKeepsOldList) {
  MemoryFileSystem fs;
  fs.files["/l/a.krv"] = "[E]\r\n\r\n";
  fs.faults.fail_replace = true;
  // The file system's own error number comes back unchanged.
  EXPECT_EQ(SaveJobList(fs, "/l/a.krv", TwoRows()), MemoryFileSystem::kInjectedError);
  EXPECT_EQ(fs.files["/l/a.krv"], "[E]\r\n\r\n");
}

TEST(JobListWithFaults, ReadErrorGivesCode20AndKeepsCompleteBlocks) {
  MemoryFileSystem fs;
  // Fourteen lines; the failing read delivers the first seven: one block and part of the next.
  fs.files["/l/a.krv"] = FormatJobList({{true, JobStatus::Open, "s1", "t1"},
                                        {true, JobStatus::Open, "s2", "t2"},
                                        {true, JobStatus::Open, "s3", "t3"}});
  fs.faults.fail_read = true;
  std::vector<JobRow> rows;
  // The second block has its head, flags and source but no target, so its row is dropped. The code
  // is 20 for the read error and not the 40 of a file that simply ends inside a block.
  EXPECT_EQ(LoadJobList(fs, "/l/a.krv", rows), 20);
  EXPECT_EQ(rows, (std::vector<JobRow>{{true, JobStatus::Open, "s1", "t1"}}));
}

TEST(JobListWithFaults, ReadErrorAtBlockBoundaryGivesCode20) {
  MemoryFileSystem fs;
  // Eight lines without end marker; the failing read delivers the first block only.
  fs.files["/l/a.krv"] = "[1]\r\nM\r\ns1\r\nt1\r\n[2]\r\nM\r\ns2\r\nt2\r\n";
  fs.faults.fail_read = true;
  std::vector<JobRow> rows;
  // The four lines delivered look like a complete list without an end marker, which would load
  // with code 0. Only the read error tells the two apart.
  EXPECT_EQ(LoadJobList(fs, "/l/a.krv", rows), 20);
  EXPECT_EQ(rows.size(), 1u);
}

TEST(JobListWithFaults, FailedCloseAfterReadingIsIgnored) {
  MemoryFileSystem fs;
  fs.files["/l/a.krv"] = FormatJobList(TwoRows());
  fs.faults.fail_close_read = true;
  std::vector<JobRow> rows;
  // All the content has been read by the time the close fails, so the rows count and the code
  // stays 0.
  EXPECT_EQ(LoadJobList(fs, "/l/a.krv", rows), 0);
  EXPECT_EQ(rows, TwoRows());
}

// The name also becomes part of the test's name, so it must be unique and consist of letters and
// digits only.
struct LoadCase {
  const char* name;
  std::string content;
  int code;
  std::vector<JobRow> rows;  // the rows read before the loader stopped
};

// Prints just the name, which keeps the raw file content out of the test report.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadJobListContent : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadJobListContent, GivesCodeAndRows) {
  const LoadCase& c = GetParam();
  MemoryFileSystem fs;
  fs.files["/l/liste.krv"] = c.content;
  // Starting with an old row makes every case check as well that loading clears the vector, also
  // when it ends with an error.
  std::vector<JobRow> rows = {{true, JobStatus::Failed, "alt", "alt"}};
  EXPECT_EQ(LoadJobList(fs, "/l/liste.krv", rows), c.code);
  EXPECT_EQ(rows, c.rows);
}

const JobRow kMarked{true, JobStatus::Open, "s", "t"};
const JobRow kNone{false, JobStatus::Open, "s", "t"};
const JobRow kAll{true, JobStatus::FailedAfterConverted, "s", "t"};

// Code 31 means that the head line has no "]", code 30 that it has one but does not begin with
// "[", and code 40 that a path line is missing or empty. The "]" is looked for first, so "1" gives
// 31 and "1]" gives 30. The head is judged before the paths. An empty line between blocks is taken
// as a head and gives 31. Only an exact "[E]" ends the list; "[e]" or "[E] " opens a block like
// any other bracketed text.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadJobListContent,
    ::testing::Values(
        LoadCase{"ZeroBytes", "", 0, {}}, LoadCase{"EndMarkerOnly", "[E]\r\n\r\n", 0, {}},
        LoadCase{"TwoRowsExample", ReadFileBytes(FixturePath("persistence/two_rows.krv")), 0,
                 TwoRows()},
        LoadCase{"LineFeedOnly", "[1]\nM\ns\nt\n[E]\n\n", 0, {kMarked}},
        LoadCase{"NoEndMarkerLoadsAllBlocks",
                 "[1]\r\nM\r\ns\r\nt\r\n[2]\r\n\r\ns\r\nt\r\n",
                 0,
                 {kMarked, kNone}},
        LoadCase{"NoFinalLineEnd", "[1]\r\nM\r\ns\r\nt", 0, {kMarked}},
        LoadCase{"LinesAfterEndMarkerUnread",
                 "[1]\r\nM\r\ns\r\nt\r\n[E]\r\n\r\nMüll\r\n[",
                 0,
                 {kMarked}},
        LoadCase{"BracketNumbersIgnored",
                 "[7]\r\nM\r\ns\r\nt\r\n[3]\r\n\r\ns\r\nt\r\n",
                 0,
                 {kMarked, kNone}},
        LoadCase{"EmptyBrackets", "[]\r\nM\r\ns\r\nt\r\n", 0, {kMarked}},
        LoadCase{"LetterInBrackets", "[x]\r\nM\r\ns\r\nt\r\n", 0, {kMarked}},
        LoadCase{"EndMarkerWithBlankIsABlock", "[E] \r\nM\r\ns\r\nt\r\n[E]\r\n\r\n", 0, {kMarked}},
        LoadCase{"LowerCaseEndMarkerIsABlock", "[e]\r\nM\r\ns\r\nt\r\n", 0, {kMarked}},
        LoadCase{"FlagsInAnyOrder", "[1]\r\nEMA\r\ns\r\nt\r\n", 0, {kAll}},
        LoadCase{"FlagsAmongOtherCharacters", "[1]\r\nxMxAxE\r\ns\r\nt\r\n", 0, {kAll}},
        LoadCase{"LowerCaseFlagsSetNothing", "[1]\r\nma\r\ns\r\nt\r\n", 0, {kNone}},
        LoadCase{"PathsTakenAsRead",
                 "[1]\r\nM\r\n  s \r\n\tt\r\n",
                 0,
                 {{true, JobStatus::Open, "  s ", "\tt"}}},
        LoadCase{"BlankBeforeHead", " [1]\r\nM\r\ns\r\nt\r\n", 30, {}},
        LoadCase{"CloseBracketWithoutOpen", "1]\r\nM\r\ns\r\nt\r\n", 30, {}},
        LoadCase{"MissingCloseBracket", "[1\r\nM\r\ns\r\nt\r\n", 31, {}},
        LoadCase{"NumberAlone", "1\r\nM\r\ns\r\nt\r\n", 31, {}},
        LoadCase{"EmptyLineBetweenBlocks",
                 "[1]\r\nM\r\ns\r\nt\r\n\r\n[2]\r\nM\r\ns\r\nt\r\n",
                 31,
                 {kMarked}},
        LoadCase{"MissingBracketWinsOverEmptyPath", "1\r\nM\r\n\r\n\r\n", 31, {}},
        LoadCase{"FileEndsAfterFlagsLine", "[1]\r\nM\r\n", 40, {}},
        LoadCase{"FileEndsAfterSourceLine", "[1]\r\nM\r\ns\r\n", 40, {}},
        LoadCase{"EmptySourceLine", "[1]\r\nM\r\n\r\nt\r\n", 40, {}},
        LoadCase{"EmptyTargetLineInSecondBlock",
                 "[1]\r\nM\r\ns\r\nt\r\n[2]\r\nM\r\ns\r\n\r\n",
                 40,
                 {kMarked}}),
    [](const auto& info) { return std::string(info.param.name); });

// A job list written on Windows, its paths in code page 1252 (umlauts, "é", "€", a network
// share): it loads and saves back byte for byte.
TEST(JobListFromWindows, AnsiPathsLoadAndSaveBackUnchanged) {
  TempFolder temp;
  const std::string fixture = FixturePath("persistence/ansi_paths.krv");
  std::unique_ptr<FileSystem> fs = MakeNativeFileSystem();
  std::vector<JobRow> rows;
  ASSERT_EQ(LoadJobList(*fs, fixture, rows), kJobListOk);
  ASSERT_EQ(rows.size(), 3u);
#ifdef _WIN32
  // Inside the program the paths are UTF-8.
  EXPECT_EQ(rows[0].source,
            "C:\\CNC\\FMC\\Kunde M\xC3\xBCller\\Gr\xC3\xB6\xC3\x9F"
            "e.fmc");
  EXPECT_EQ(rows[1].source, "\\\\server\\cnc\\Caf\xC3\xA9 \xE2\x82\xAC\\\xC3\x84nderung.FMC");
#else
  // The literal is split because the "e" after \xDF would otherwise be read as another hexadecimal
  // digit.
  EXPECT_EQ(rows[0].source,
            "C:\\CNC\\FMC\\Kunde M\xFCller\\Gr\xF6\xDF"
            "e.fmc");
#endif
  ASSERT_EQ(SaveJobList(*fs, temp / "zurueck.krv", rows), 0);
  // Saving numbers the blocks and orders the flags anew, so this holds only while the fixture is
  // numbered from 1 and has its flags in the order M, A, E.
  EXPECT_EQ(ReadFileBytes(temp / "zurueck.krv"), ReadFileBytes(fixture));
}

TEST(JobListTexts, LoadErrorMessageHasFiveLines) {
  // The path stands on a line of its own between two empty ones, and the code comes last in
  // parentheses.
  EXPECT_EQ(
      JobListLoadErrorText("/home/u/liste.krv", 31),
      "Beim lesen der Datei\r\n\r\n/home/u/liste.krv\r\n\r\nist ein Fehler aufgetreten (31) !");
}

TEST(JobListTexts, SaveErrorMessageStartsWithCode) {
  // Here the number comes first, and no path is named.
  EXPECT_EQ(JobListSaveErrorText(28),
            "28 / Beim Speichern der Tabelle ist ein Fehler aufgetreten !");
}

}  // namespace
}  // namespace korvane
