/*
 * Exercises an in-memory file system whose files are entries in a map from path to bytes. Tests
 * seed and inspect that map directly, so they can see what a writer stored while it is still open.
 * Failures are requested through the faults member, either by the number of a write counted over
 * all writers or by a flag for an operation. The fixture tests cover normal behaviour and what a
 * failure leaves behind, while the FaultFlags cases run one operation without and then with its
 * flag.
 */
#include "support/memory_file_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korvane {
namespace {

using ::testing::ElementsAre;

// GoogleTest builds a new fixture object for each test, so contents, faults and the write count
// start fresh and tests can reuse the same paths.
class MemoryFileSystemTest : public ::testing::Test {
 protected:
  std::unique_ptr<TextWriter> Create(const std::string& path) {
    // Starting from -1 makes the check below prove that CreateText set the result. It is an EXPECT
    // because the ASSERT macros return without a value, which does not compile in a function
    // returning a writer; a failed creation therefore still comes back to the caller as the
    // pointer.
    IoResult result = -1;
    auto writer = files_.CreateText(path, result);
    EXPECT_EQ(result, 0);
    return writer;
  }

  MemoryFileSystem files_;
};

TEST_F(MemoryFileSystemTest, WritesLandAsTheyHappenAndNoRoomIsLent) {
  auto writer = Create("/t/out.dxf");
  ASSERT_TRUE(writer);
  // With no room lent, code that fills the writer's room in place when it is large enough has to
  // fall back to Write for any text, so that text is counted as a write too.
  EXPECT_EQ(writer->FreeRoom(), 0u);
  writer->Write("  0\r\n");
  EXPECT_EQ(files_.files["/t/out.dxf"], "  0\r\n");
  writer->WriteJoined("EOF", "\r\n");
  EXPECT_EQ(files_.files["/t/out.dxf"], "  0\r\nEOF\r\n");
  EXPECT_EQ(writer->Close(), 0);
  // One Write and one WriteJoined make two: the joined call counts once although it takes two
  // pieces.
  EXPECT_EQ(files_.write_count(), 2);
}

// The failure is kept in the writer until TakeIoResult hands it over and clears it. Write 3 is the
// joined one, and neither of its pieces is stored, so the file ends as "1;2;4;5". Close returns 0
// because the error was already taken.
TEST_F(MemoryFileSystemTest, NthWriteFailsWritesNothingAndStaysPending) {
  files_.faults.fail_write_number = 3;
  auto writer = Create("/t/out.dxf");
  ASSERT_TRUE(writer);
  writer->Write("1;");
  writer->Write("2;");
  EXPECT_EQ(writer->TakeIoResult(), 0);
  writer->WriteJoined("3", ";");  // fails as a whole
  writer->Write("4;");            // a later success does not clear the failure
  EXPECT_EQ(writer->TakeIoResult(), MemoryFileSystem::kInjectedError);
  EXPECT_EQ(writer->TakeIoResult(), 0);
  writer->Write("5");
  EXPECT_EQ(writer->Close(), 0);
  EXPECT_EQ(files_.files["/t/out.dxf"], "1;2;4;5");
}

// The first file uses up writes 1 and 2, so the first write to the second file is number 3 and
// fails. Tests that pick a write to fail must count the writes of the files before it as well.
TEST_F(MemoryFileSystemTest, WriteNumberCountsOverAllWritersUntilReset) {
  files_.faults.fail_write_number = 3;
  auto first = Create("/a.txt");
  first->Write("a1;");
  first->Write("a2;");
  EXPECT_EQ(first->Close(), 0);
  auto second = Create("/b.txt");
  second->Write("b1;");  // the third write of this file system
  EXPECT_EQ(second->Close(), MemoryFileSystem::kInjectedError);  // not taken before the close
  EXPECT_EQ(files_.files["/b.txt"], "");

  // The reset sets the count back but leaves fail_write_number at 3, so the third write after it,
  // "c3;", fails again.
  files_.ResetCounters();
  EXPECT_EQ(files_.write_count(), 0);
  auto third = Create("/c.txt");
  for (const char* bytes : {"c1;", "c2;", "c3;", "c4;"}) third->Write(bytes);
  EXPECT_EQ(third->TakeIoResult(), MemoryFileSystem::kInjectedError);
  EXPECT_EQ(files_.files["/c.txt"], "c1;c2;c4;");
}

// Both kinds of open act on the map at once: creating "/log" empties it although the appender is
// still open. A refused append must not leave an empty entry behind, which the count at the end
// checks.
TEST_F(MemoryFileSystemTest, CreateReplacesAndAppendExtends) {
  files_.files["/log"] = "old\r\n";
  IoResult result = -1;
  auto appender = files_.AppendText("/log", result);
  ASSERT_TRUE(appender);
  appender->Write("new\r\n");
  EXPECT_EQ(files_.files["/log"], "old\r\nnew\r\n");
  auto creator = Create("/log");
  EXPECT_EQ(files_.files["/log"], "");

  EXPECT_FALSE(files_.AppendText("/missing", result));
  EXPECT_NE(result, 0);
  EXPECT_EQ(files_.files.count("/missing"), 0u);
}

// A missing parent folder does not stop a creation here, so a test need not set up folders first.
// A path recorded as a folder is still refused.
TEST_F(MemoryFileSystemTest, CreateTextNeedsNoFolderButRefusesOne) {
  EXPECT_TRUE(Create("/not/made/yet.dxf"));
  files_.folders.insert("/f");
  // The result starts at 0 here, the success value, so the check for a nonzero result proves that
  // the failing call set it.
  IoResult result = 0;
  EXPECT_FALSE(files_.CreateText("/f", result));
  EXPECT_NE(result, 0);
}

TEST_F(MemoryFileSystemTest, ReadTextLinesSplitsLikeARealFile) {
  // The byte 0x1A ends the text, so "junk" is dropped. "X1=1" has no line break after it and still
  // counts as a line.
  files_.files["/s.fmc"] = "[NCAD400]\r\nX1=1\x1Ajunk";
  TextLines lines;
  EXPECT_EQ(files_.ReadTextLines("/s.fmc", lines), ReadStatus::Ok);
  EXPECT_EQ(lines.ToStrings(), (std::vector<std::string>{"[NCAD400]", "X1=1"}));
  EXPECT_EQ(files_.ReadTextLines("/missing.fmc", lines), ReadStatus::OpenFailed);
  EXPECT_TRUE(lines.empty());
}

// A read failure still hands over part of the file: of five lines, 5 / 2 = 2 are kept. A close
// failure comes after the reading is done, so all five are there. The same TextLines object serves
// both reads, and the size of 5 shows that the second read replaced the first result instead of
// adding to it.
TEST_F(MemoryFileSystemTest, ReadFailureKeepsTheFirstHalfOfTheLines) {
  files_.files["/s.fmc"] = "1\n2\n3\n4\n5\n";
  TextLines lines;
  files_.faults.fail_read = true;
  EXPECT_EQ(files_.ReadTextLines("/s.fmc", lines), ReadStatus::ReadFailed);
  EXPECT_EQ(lines.ToStrings(), (std::vector<std::string>{"1", "2"}));
  files_.faults.fail_read = false;
  files_.faults.fail_close_read = true;
  EXPECT_EQ(files_.ReadTextLines("/s.fmc", lines), ReadStatus::CloseFailed);
  EXPECT_EQ(lines.size(), 5u);
}

TEST_F(MemoryFileSystemTest, WriteAtOverwritesInPlace) {
  // The second field starts at offset 5, after four digits and a bar. The last letter "d" is at
  // offset 12 of 13 bytes, so writing "d!" there overwrites one byte and makes the file one byte
  // longer.
  files_.files["/h.dxf"] = "0000|0000|end";
  IoResult result = -1;
  auto file = files_.OpenBytesForUpdate("/h.dxf", result);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->WriteAt(5, "1.50"), 0);
  EXPECT_EQ(file->WriteAt(12, "d!"), 0);  // runs past the end
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(files_.files["/h.dxf"], "0000|1.50|end!");
  EXPECT_FALSE(files_.OpenBytesForUpdate("/missing", result));
  EXPECT_NE(result, 0);
}

// Each parent gets its own entry and the trailing separator adds none. A path that runs through an
// existing file is refused without being recorded, and so is the empty path.
TEST_F(MemoryFileSystemTest, FoldersAreRecordedWithTheirParents) {
  EXPECT_TRUE(files_.CreateFolders("/a/b/c/"));
  EXPECT_THAT(files_.folders, ElementsAre("/a", "/a/b", "/a/b/c"));
  files_.files["/a/file"] = "x";
  EXPECT_FALSE(files_.CreateFolders("/a/file/sub"));
  EXPECT_EQ(files_.folders.count("/a/file/sub"), 0u);
  EXPECT_FALSE(files_.CreateFolders(""));
}

// ElementsAre also checks the order: the dot entries first, then names by byte value, which puts
// "A.FMC" before "b.fmc". The path "/src/deep/er/c.fmc" adds just "deep", the part directly below
// the folder.
TEST_F(MemoryFileSystemTest, ListFolderSeesImpliedFoldersAndTheDotEntries) {
  files_.files["/src/b.fmc"] = "";
  files_.files["/src/A.FMC"] = "";
  files_.files["/src/deep/er/c.fmc"] = "";
  files_.files["/srcfile"] = "";  // shares the prefix, not the folder
  files_.folders.insert("/src/empty");
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(files_.ListFolder("/src/", entries));
  std::vector<std::string> listed;
  for (const FolderEntry& e : entries) listed.push_back(e.name + (e.is_directory ? "/" : ""));
  EXPECT_THAT(listed, ElementsAre("./", "../", "A.FMC", "b.fmc", "deep/", "empty/"));

  EXPECT_FALSE(files_.ListFolder("/nowhere", entries));
  EXPECT_FALSE(files_.ListFolder("/src/b.fmc", entries));
}

// The second deletion fails because the file is already gone, and a folder is refused and stays
// recorded.
TEST_F(MemoryFileSystemTest, DeleteTouchesFilesOnly) {
  files_.files["/d/x"] = "";
  files_.folders.insert("/d");
  EXPECT_TRUE(files_.DeleteFile("/d/x"));
  EXPECT_FALSE(files_.DeleteFile("/d/x"));
  EXPECT_FALSE(files_.DeleteFile("/d"));
  EXPECT_TRUE(files_.IsFolder("/d"));
}

TEST_F(MemoryFileSystemTest, IsSameFileForExistingEqualPathsOnly) {
  files_.files["/a"] = "";
  files_.files["/b"] = "";
  EXPECT_TRUE(files_.IsSameFile("/a", "/a"));
  EXPECT_FALSE(files_.IsSameFile("/a", "/b"));
  // Equal paths are not enough: a file that does not exist is not the same as itself.
  EXPECT_FALSE(files_.IsSameFile("/c", "/c"));
}

// Each fault flag fails its operation and nothing else; with the flag cleared the same
// operation succeeds, so the flag (not the setup) is what fails it.
struct FaultCase {
  const char* name;
  // Pointer to a bool member of Faults, so that one test body can set whichever flag the case
  // names.
  bool MemoryFileSystem::Faults::*flag;
  std::function<bool(MemoryFileSystem&)> succeeds;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// The pointer is tested first because Close is called through it. Requiring both the open result
// and the close result to be 0 lets the Create, Append and Close cases share this helper.
bool OpenedAndClosed(std::unique_ptr<TextWriter> writer, IoResult result) {
  return writer && result == 0 && writer->Close() == 0;
}

class FaultFlags : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultFlags, FailTheirOperationOnly) {
  MemoryFileSystem files;
  files.files["/in.fmc"] = "a\nb\nc\n";
  files.files["/out.dxf"] = "0000";
  EXPECT_TRUE(GetParam().succeeds(files)) << "without the fault";
  // The first run may have changed or removed this file. Without the reset, the Delete case would
  // fail for want of a file even if its flag did nothing.
  files.files["/out.dxf"] = "0000";
  // The member access in GetParam().flag binds before the pointer-to-member operator, so this sets
  // the chosen flag in files.faults.
  files.faults.*GetParam().flag = true;
  EXPECT_FALSE(GetParam().succeeds(files)) << "with the fault";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaultFlags,
    ::testing::Values(FaultCase{"Create", &MemoryFileSystem::Faults::fail_create,
                                [](MemoryFileSystem& f) {
                                  IoResult r = -1;
                                  auto w = f.CreateText("/new.dxf", r);
                                  return OpenedAndClosed(std::move(w), r);
                                }},
                      FaultCase{"Close", &MemoryFileSystem::Faults::fail_close,
                                [](MemoryFileSystem& f) {
                                  IoResult r = -1;
                                  auto w = f.CreateText("/new.dxf", r);
                                  return OpenedAndClosed(std::move(w), r);
                                }},
                      FaultCase{"Append", &MemoryFileSystem::Faults::fail_append,
                                [](MemoryFileSystem& f) {
                                  IoResult r = -1;
                                  auto w = f.AppendText("/out.dxf", r);
                                  return OpenedAndClosed(std::move(w), r);
                                }},
                      FaultCase{"OpenRead", &MemoryFileSystem::Faults::fail_open_read,
                                [](MemoryFileSystem& f) {
                                  TextLines lines;
                                  // Both ways of opening a file for reading have to work for the
                                  // case to count as a success.
                                  return f.CanOpenForReading("/in.fmc") &&
                                         f.ReadTextLines("/in.fmc", lines) == ReadStatus::Ok;
                                }},
                      FaultCase{"Read", &MemoryFileSystem::Faults::fail_read,
                                [](MemoryFileSystem& f) {
                                  TextLines lines;
                                  return f.ReadTextLines("/in.fmc", lines) == ReadStatus::Ok;
                                }},
                      FaultCase{"CloseRead", &MemoryFileSystem::Faults::fail_close_read,
                                [](MemoryFileSystem& f) {
                                  TextLines lines;
                                  return f.ReadTextLines("/in.fmc", lines) == ReadStatus::Ok;
                                }},
                      FaultCase{"OpenBytes", &MemoryFileSystem::Faults::fail_open_bytes,
                                [](MemoryFileSystem& f) {
                                  IoResult r = -1;
                                  return f.OpenBytesForUpdate("/out.dxf", r) != nullptr && r == 0;
                                }},
                      FaultCase{"WriteAt", &MemoryFileSystem::Faults::fail_write_at,
                                [](MemoryFileSystem& f) {
                                  IoResult r = -1;
                                  auto b = f.OpenBytesForUpdate("/out.dxf", r);
                                  // Writing "9" at offset 1 turns "0000" into "0900", so the
                                  // content is checked as well as the returned result.
                                  return b && b->WriteAt(1, "9") == 0 &&
                                         f.files["/out.dxf"] == "0900";
                                }},
                      FaultCase{"CloseBytes", &MemoryFileSystem::Faults::fail_close_bytes,
                                [](MemoryFileSystem& f) {
                                  IoResult r = -1;
                                  auto b = f.OpenBytesForUpdate("/out.dxf", r);
                                  return b && b->Close() == 0;
                                }},
                      FaultCase{"CreateFolders", &MemoryFileSystem::Faults::fail_create_folders,
                                [](MemoryFileSystem& f) { return f.CreateFolders("/x/y"); }},
                      FaultCase{"Replace", &MemoryFileSystem::Faults::fail_replace,
                                [](MemoryFileSystem& f) {
                                  return f.ReplaceFileContent("/out.dxf", "new") == 0 &&
                                         f.files["/out.dxf"] == "new";
                                }},
                      FaultCase{"Delete", &MemoryFileSystem::Faults::fail_delete,
                                [](MemoryFileSystem& f) {
                                  return f.DeleteFile("/out.dxf") && !f.files.count("/out.dxf");
                                }},
                      FaultCase{"ListFolder", &MemoryFileSystem::Faults::fail_list_folder,
                                [](MemoryFileSystem& f) {
                                  std::vector<FolderEntry> entries;
                                  // No folder is recorded in this setup; the root counts as one
                                  // because files lie below it.
                                  return f.ListFolder("/", entries);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A nonzero result alone would not show that the old bytes survived, so the content is compared
// after both failures. Opening still works because its own flag is not set.
TEST(MemoryFileSystemFaults, FailedReplaceAndWriteAtLeaveTheFileAlone) {
  MemoryFileSystem files;
  files.files["/k.set"] = "old";
  files.faults.fail_replace = true;
  files.faults.fail_write_at = true;
  EXPECT_NE(files.ReplaceFileContent("/k.set", "new"), 0);
  IoResult r = -1;
  auto bytes = files.OpenBytesForUpdate("/k.set", r);
  ASSERT_TRUE(bytes);
  EXPECT_NE(bytes->WriteAt(0, "N"), 0);
  EXPECT_EQ(files.files["/k.set"], "old");
}

}  // namespace
}  // namespace korvane
