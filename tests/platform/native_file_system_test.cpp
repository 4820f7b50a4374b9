/*
 * Runs the native FileSystem implementation against real files in a temporary folder. Each test
 * prepares its input with the helpers or std::filesystem, acts through the FileSystem interface,
 * and then checks the disk again without it, so an error in the interface cannot confirm itself.
 * Text writers buffer, which is why many tests turn on when bytes reach the file and when a
 * failure shows. On POSIX a file size limit makes real writes fail with EFBIG; tests that need
 * such limits, permission bits, FIFOs or symbolic links are left out on Windows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#ifndef _WIN32
#include "support/file_size_limit.h"
#endif
#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::FolderEntryNames;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;
namespace fs = std::filesystem;

#ifndef _WIN32
using testing::FileSizeLimit;

// stat follows symbolic links, so for a link this gives the bits of its target. The mask removes
// the file type and keeps the permission bits with set-user-ID, set-group-ID and sticky. If stat
// fails, the zeroed struct makes the result 0.
mode_t PermissionBits(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}
#endif

// Each test gets its own file system object and temporary folder. Writers and byte files are
// locals of the test body, so they are destroyed before these members.
class NativeFileSystemTest : public ::testing::Test {
 protected:
  std::unique_ptr<FileSystem> files_ = MakeNativeFileSystem();
  TempFolder temp_;
};

// --- Text writers -------------------------------------------------------------------------

// Puts the bytes into the room the writer lends where it has enough, else writes them.
void WriteInPlace(TextWriter& writer, std::string_view bytes) {
  // The free room shrinks as text is committed, so it has to be asked for each time. std::copy
  // returns the end of what it wrote, which is the pointer CommitRoom needs to know how much was
  // used.
  if (bytes.size() <= writer.FreeRoom()) {
    writer.CommitRoom(std::copy(bytes.begin(), bytes.end(), writer.Room()));
    return;
  }
  writer.Write(bytes);
}

// The old content is longer than the new, so leftover bytes would show if the file were not
// emptied. The line "SECTION" is put together from three calls, with an empty write between them
// that must add nothing.
TEST_F(NativeFileSystemTest, CreateTextWritesBytesAndReplacesOldContent) {
  const std::string path = temp_ / "out.dxf";
  WriteFileBytes(path, "old content that is longer than the new one\r\n");
  IoResult result = -1;
  auto writer = files_->CreateText(path, result);
  ASSERT_EQ(result, 0);
  ASSERT_TRUE(writer);
  writer->Write("  0\r\n");
  writer->Write("SEC");
  writer->Write("");
  writer->WriteJoined("TION", "\r\n");
  EXPECT_EQ(writer->TakeIoResult(true), 0);
  EXPECT_EQ(writer->Close(), 0);
  EXPECT_EQ(ReadFileBytes(path), "  0\r\nSECTION\r\n");
}

// Room may be filled beyond what is handed back: three bytes are copied, but the commit ends after
// "ab", so the "-" takes the place of "c". The room pointer has to be fetched again after a Write,
// because that call uses up room as well.
TEST_F(NativeFileSystemTest, LentRoomFillsInPlaceBetweenWrites) {
  const std::string path = temp_ / "lent.txt";
  IoResult result = -1;
  auto writer = files_->CreateText(path, result);
  ASSERT_TRUE(writer);
  const std::size_t free = writer->FreeRoom();
  ASSERT_GE(free, 3u);
  char* room = writer->Room();
  std::copy_n("abc", 3, room);
  writer->CommitRoom(room + 2);  // only what was handed back counts
  EXPECT_EQ(writer->FreeRoom(), free - 2);
  writer->Write("-");
  ASSERT_GE(writer->FreeRoom(), 1u);
  room = writer->Room();
  *room = 'z';
  writer->CommitRoom(room + 1);
  EXPECT_EQ(writer->Close(), 0);
  EXPECT_EQ(ReadFileBytes(path), "ab-z");
}

// The small lines alone come to more than 200 KB, and the three large pieces add 1.2 MB. When a
// large text arrives, small lines may still be waiting in the buffer, and they have to reach the
// file before it. Comparing the whole content catches lost, doubled or swapped pieces.
TEST_F(NativeFileSystemTest, WritesLargerThanTheBufferKeepTheirOrder) {
  const std::string path = temp_ / "big.txt";
  const std::string big_a(300 * 1024, 'a');
  const std::string big_b(600 * 1024, 'b');
  std::string expected;
  IoResult result = -1;
  auto writer = files_->CreateText(path, result);
  ASSERT_TRUE(writer);
  for (int i = 0; i < 20000; ++i) {
    const std::string small = "line " + std::to_string(i) + "\n";
    // Lent room and both kinds of write in turn, so that each meets the buffer's end.
    if (i % 3 == 0) {
      WriteInPlace(*writer, small);
      expected += small;
    } else if (i % 3 == 1) {
      writer->Write(small);
      expected += small;
    } else {
      // The "+" follows the line break of its own line, so it appears at the start of the next
      // line in the file.
      writer->WriteJoined(small, "+");
      expected += small + "+";
    }
    if (i == 7000) {
      writer->Write(big_a);
      expected += big_a;
    }
    if (i == 15000) {
      // Both pieces are larger than the small lines by far, so this covers a joined write where
      // neither half is small.
      writer->WriteJoined(big_b, big_a);
      expected += big_b + big_a;
    }
  }
  EXPECT_EQ(writer->Close(), 0);
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(NativeFileSystemTest, CreateTextFailsWhenTheFolderPartIsAFile) {
  WriteFileBytes(temp_ / "plain", "x");
  // Starting from 0 makes the check prove that the failing call set the error. Like the other
  // errno checks outside the _WIN32 guards, this one holds for Windows too.
  IoResult result = 0;
  auto writer = files_->CreateText(temp_ / "plain/out.dxf", result);
  EXPECT_FALSE(writer);
  EXPECT_EQ(result, ENOTDIR);
  EXPECT_EQ(ReadFileBytes(temp_ / "plain"), "x");
}

// A folder at the target path must be reported as EISDIR and must still be a folder afterwards.
TEST_F(NativeFileSystemTest, CreateTextFailsOnAFolder) {
  fs::create_directory(temp_.path() / "folder");
  IoResult result = 0;
  EXPECT_FALSE(files_->CreateText(temp_ / "folder", result));
  EXPECT_EQ(result, EISDIR);
  EXPECT_TRUE(fs::is_directory(temp_.path() / "folder"));
}

#ifndef _WIN32  // permission bits and umask are POSIX's
TEST_F(NativeFileSystemTest, CreatedFileGetsReadWriteBitsLessTheUmask) {
  const mode_t previous = umask(022);
  IoResult result = -1;
  auto writer = files_->CreateText(temp_ / "new.txt", result);
  // The umask belongs to the whole process, so it is put back before the ASSERT, which could leave
  // the test early. With 022 masked out, read and write for all, 0666, becomes 0644.
  umask(previous);
  ASSERT_TRUE(writer);
  writer->Close();
  EXPECT_EQ(PermissionBits(temp_ / "new.txt"), 0644u);
}
#endif

TEST_F(NativeFileSystemTest, AppendTextAddsAtTheEnd) {
  const std::string path = temp_ / "run.log";
  WriteFileBytes(path, "first\r\n");
  IoResult result = -1;
  auto writer = files_->AppendText(path, result);
  ASSERT_EQ(result, 0);
  ASSERT_TRUE(writer);
  writer->Write("second\r\n");
  EXPECT_EQ(writer->Close(), 0);
  EXPECT_EQ(ReadFileBytes(path), "first\r\nsecond\r\n");
}

// Appending does not create: a missing file gives ENOENT, and the path must still be missing
// afterwards.
TEST_F(NativeFileSystemTest, AppendTextNeedsAnExistingFile) {
  IoResult result = 0;
  EXPECT_FALSE(files_->AppendText(temp_ / "missing.log", result));
  EXPECT_EQ(result, ENOENT);
  EXPECT_FALSE(fs::exists(temp_.path() / "missing.log"));
}

#ifndef _WIN32  // a full disk is simulated with setrlimit, which Windows lacks
// Each line is 21 bytes, so 100 lines make 2100 bytes against a limit of 1000. TakeIoResult(false)
// reports just what has already failed, while TakeIoResult(true) first sends the buffered text to
// the file. That attempt stores 1000 bytes and fails. The rest is not tried again, since the next
// call returns 0.
TEST_F(NativeFileSystemTest, FailedWriteStaysPendingUntilTaken) {
  const std::string path = temp_ / "limited.txt";
  IoResult result = -1;
  auto writer = files_->CreateText(path, result);
  ASSERT_TRUE(writer);
  // The limit is set after the file is open, so that writing is what fails. Without an active
  // limit the writes would succeed, hence the ASSERT.
  FileSizeLimit limit(1000);
  ASSERT_TRUE(limit.active());

  for (int i = 0; i < 100; ++i) WriteInPlace(*writer, "0123456789012345678\r\n");
  // Still in the buffer: nothing has failed yet.
  EXPECT_EQ(writer->TakeIoResult(false), 0);
  EXPECT_EQ(writer->TakeIoResult(true), EFBIG);
  // Taking clears it; the writer still accepts calls and a new failure shows again.
  EXPECT_EQ(writer->TakeIoResult(true), 0);
  writer->Write("more");
  EXPECT_EQ(writer->TakeIoResult(true), EFBIG);
  // The last failure has been taken and nothing is left in the buffer, so closing succeeds
  // although text was lost. A caller has to remember the results it took.
  EXPECT_EQ(writer->Close(), 0);
  EXPECT_EQ(ReadFileBytes(path).size(), 1000u);
}
#endif

#ifndef _WIN32  // a full disk is simulated with setrlimit, which Windows lacks
// The 19 bytes fit into the buffer, so nothing has failed when Close is called. Close writes them
// out, meets the limit of 10 bytes and has to return that error, since no later call would.
TEST_F(NativeFileSystemTest, CloseReportsAFailureNoUnitTook) {
  IoResult result = -1;
  auto writer = files_->CreateText(temp_ / "limited.txt", result);
  ASSERT_TRUE(writer);
  FileSizeLimit limit(10);
  ASSERT_TRUE(limit.active());
  WriteInPlace(*writer, "more than ten bytes");
  EXPECT_EQ(writer->Close(), EFBIG);
}
#endif

#ifndef _WIN32  // a full disk is simulated with setrlimit, which Windows lacks
TEST_F(NativeFileSystemTest, TextTooLargeForTheBufferFailsAtOnce) {
  IoResult result = -1;
  auto writer = files_->CreateText(temp_ / "limited.txt", result);
  ASSERT_TRUE(writer);
  FileSizeLimit limit(10);
  ASSERT_TRUE(limit.active());
  // 300 KB does not fit into the buffer and goes to the file during the call itself. The failure
  // is therefore pending already, and TakeIoResult(false) finds it without sending anything.
  writer->Write(std::string(300 * 1024, 'x'));
  EXPECT_EQ(writer->TakeIoResult(false), EFBIG);
}
#endif

// A closed writer can still be called: Write leaves EBADF pending instead of crashing. A second
// Close gives EBADF again even though the pending error was taken just before.
TEST_F(NativeFileSystemTest, WritesAfterCloseFail) {
  IoResult result = -1;
  auto writer = files_->CreateText(temp_ / "closed.txt", result);
  ASSERT_TRUE(writer);
  EXPECT_EQ(writer->Close(), 0);
  EXPECT_EQ(writer->FreeRoom(), 0u) << "no room to fill once closed";
  writer->Write("after close");
  EXPECT_EQ(writer->TakeIoResult(true), EBADF);
  EXPECT_EQ(writer->Close(), EBADF);
  EXPECT_EQ(ReadFileBytes(temp_ / "closed.txt"), "");
}

// --- Reading ------------------------------------------------------------------------------

TEST_F(NativeFileSystemTest, CanOpenForReading) {
  WriteFileBytes(temp_ / "a.fmc", "x");
  WriteFileBytes(temp_ / "empty.fmc", "");
  fs::create_directory(temp_.path() / "folder");
  EXPECT_TRUE(files_->CanOpenForReading(temp_ / "a.fmc"));
  EXPECT_TRUE(files_->CanOpenForReading(temp_ / "empty.fmc"));
  EXPECT_FALSE(files_->CanOpenForReading(temp_ / "missing.fmc"));
  // On POSIX, open can succeed on a folder for reading, so a folder has to be recognised
  // separately and refused.
  EXPECT_FALSE(files_->CanOpenForReading(temp_ / "folder"));
  // Here a regular file stands where a folder is needed in the path.
  EXPECT_FALSE(files_->CanOpenForReading(temp_ / "a.fmc/x"));
}

// The file is close to 1 MB, so it covers reading in smaller pieces, where a line or its "\r\n"
// may be cut in two. The count and the first and last lines show that no line was split, joined or
// dropped.
TEST_F(NativeFileSystemTest, ReadTextLinesReadsTheWholeFile) {
  std::string content;
  for (int i = 0; i < 100000; ++i) content += "X1=" + std::to_string(i) + "\r\n";
  WriteFileBytes(temp_ / "big.fmc", content);
  TextLines lines;
  ASSERT_EQ(files_->ReadTextLines(temp_ / "big.fmc", lines), ReadStatus::Ok);
  ASSERT_EQ(lines.size(), 100000u);
  EXPECT_EQ(lines[0], "X1=0");
  EXPECT_EQ(lines[99999], "X1=99999");
}

TEST_F(NativeFileSystemTest, ReadTextLinesStopsAtCtrlZ) {
  // The end mark is at offset 100003, after a long first line, its line break and "b". The mark
  // and the 100000 bytes after it are dropped, while the unfinished line "b" is kept.
  WriteFileBytes(temp_ / "a.fmc",
                 std::string(100000, 'a') + "\r\nb\x1A" + std::string(100000, 'c'));
  TextLines lines;
  ASSERT_EQ(files_->ReadTextLines(temp_ / "a.fmc", lines), ReadStatus::Ok);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "b");
}

TEST_F(NativeFileSystemTest, ReadTextLinesFailsToOpenAndEmptiesTheLines) {
  fs::create_directory(temp_.path() / "folder");
  for (const std::string& path : {temp_ / "missing.fmc", temp_ / "folder"}) {
    TextLines lines;
    // The old line shows that a failed open also clears what the caller passed in, so stale lines
    // cannot be taken for the file's content.
    lines.push_back("from before");
    EXPECT_EQ(files_->ReadTextLines(path, lines), ReadStatus::OpenFailed) << path;
    EXPECT_TRUE(lines.empty()) << path;
  }
}

TEST_F(NativeFileSystemTest, ReadBytesReadsAtMostTheLimit) {
  // The length 6 is given because the text contains a zero byte. The literal is split after \x1A,
  // as the hex escape would otherwise take in the following "c" and "d" as digits.
  WriteFileBytes(temp_ / "b.bin", std::string("ab\0\x1A"
                                              "cd",
                                              6));
  std::string bytes;
  EXPECT_EQ(files_->ReadBytes(temp_ / "b.bin", 3, bytes), 0);
  EXPECT_EQ(bytes, std::string("ab\0", 3));
  // Unlike ReadTextLines, this read goes on past 0x1A, and a limit above the file size just gives
  // the whole file.
  EXPECT_EQ(files_->ReadBytes(temp_ / "b.bin", 1000, bytes), 0);
  EXPECT_EQ(bytes, std::string("ab\0\x1A"
                               "cd",
                               6));
  EXPECT_EQ(files_->ReadBytes(temp_ / "missing", 10, bytes), ENOENT);
  // The bytes of the previous read are still in the string before the failing call, so this shows
  // that a failure empties it.
  EXPECT_TRUE(bytes.empty());
}

// --- Byte files ---------------------------------------------------------------------------

TEST_F(NativeFileSystemTest, WriteAtOverwritesInPlaceWithoutTruncating) {
  const std::string path = temp_ / "head.dxf";
  // Two fields of ten bytes: the first at offset 0, the bar at 10, the second at offset 11. The
  // later field is written first, so each write has to go to its given offset and not to where the
  // last one ended.
  WriteFileBytes(path, "0000000000|0000000000|tail");
  IoResult result = -1;
  auto file = files_->OpenBytesForUpdate(path, result);
  ASSERT_EQ(result, 0);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->WriteAt(11, "     1.500"), 0);
  EXPECT_EQ(file->WriteAt(0, "    -2.000"), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(ReadFileBytes(path), "    -2.000|     1.500|tail");
}

// Updating in place needs existing content, so a missing file is an error and no empty one may
// appear.
TEST_F(NativeFileSystemTest, OpenBytesForUpdateDoesNotCreate) {
  IoResult result = 0;
  EXPECT_FALSE(files_->OpenBytesForUpdate(temp_ / "missing.dxf", result));
  EXPECT_EQ(result, ENOENT);
  EXPECT_FALSE(fs::exists(temp_.path() / "missing.dxf"));
}

// --- Replacing a whole file ---------------------------------------------------------------

TEST_F(NativeFileSystemTest, ReplaceFileContentCreatesAndReplacesWithoutLeftovers) {
  const std::string path = temp_ / "korvane.set";
  EXPECT_EQ(files_->ReplaceFileContent(path, "first"), 0);
  EXPECT_EQ(ReadFileBytes(path), "first");
  // The length 7 includes the zero byte, which must be stored and not end the data.
  EXPECT_EQ(files_->ReplaceFileContent(path, std::string("second\0", 7)), 0);
  EXPECT_EQ(ReadFileBytes(path), std::string("second\0", 7));
  // The exact list of folder entries shows that no helper file is left beside the target.
  EXPECT_THAT(FolderEntryNames(temp_.path()), ::testing::ElementsAre("korvane.set"));
}

#ifndef _WIN32  // permission bits and umask are POSIX's
TEST_F(NativeFileSystemTest, ReplaceFileContentKeepsThePermissionBits) {
  const std::string path = temp_ / "list.krv";
  WriteFileBytes(path, "old");
  // chmod sets the bits regardless of the umask. 0640 differs from what a new file gets under the
  // common umask 022, so a replacement that kept its own default bits would be noticed.
  chmod(path.c_str(), 0640);
  EXPECT_EQ(files_->ReplaceFileContent(path, "new"), 0);
  EXPECT_EQ(PermissionBits(path), 0640u);
}
#endif

#ifndef _WIN32  // a full disk is simulated with setrlimit, which Windows lacks
// A replacement has to be complete before it takes the place of the old file. Here 1000 bytes meet
// a limit of 100, so the new content fails partway, the old text must be unchanged and the partial
// file must be gone.
TEST_F(NativeFileSystemTest, FailedReplaceLeavesTheOldFileAndNoTemporaryFile) {
  const std::string path = temp_ / "korvane.set";
  WriteFileBytes(path, "old settings");
  {
    // The inner block ends the limit object's life before the checks on the disk.
    FileSizeLimit limit(100);
    ASSERT_TRUE(limit.active());
    EXPECT_EQ(files_->ReplaceFileContent(path, std::string(1000, 'n')), EFBIG);
  }
  EXPECT_EQ(ReadFileBytes(path), "old settings");
  EXPECT_THAT(FolderEntryNames(temp_.path()), ::testing::ElementsAre("korvane.set"));
}
#endif

TEST_F(NativeFileSystemTest, ReplaceFileContentFailsWhenTheFolderPartIsAFile) {
  WriteFileBytes(temp_ / "plain", "x");
  EXPECT_EQ(files_->ReplaceFileContent(temp_ / "plain/korvane.set", "data"), ENOTDIR);
  EXPECT_EQ(ReadFileBytes(temp_ / "plain"), "x");
}

#ifndef _WIN32  // FIFOs and symbolic links (native_file_system_win32_test.cpp has Windows' cases)
// POSIX rename would put a regular file in the place of a FIFO without complaint, so the FIFO has
// to be recognised and refused beforehand. The list of entries shows that the refusals leave no
// extra file.
TEST_F(NativeFileSystemTest, ReplaceFileContentRefusesAFolderAndAFifo) {
  fs::create_directory(temp_.path() / "folder");
  ASSERT_EQ(mkfifo((temp_ / "pipe").c_str(), 0600), 0);
  EXPECT_NE(files_->ReplaceFileContent(temp_ / "folder", "data"), 0);
  EXPECT_NE(files_->ReplaceFileContent(temp_ / "pipe", "data"), 0);
  EXPECT_TRUE(fs::is_directory(temp_.path() / "folder"));
  EXPECT_TRUE(fs::is_fifo(temp_.path() / "pipe"));
  EXPECT_THAT(FolderEntryNames(temp_.path()), ::testing::ElementsAre("folder", "pipe"));
}
#endif

// --- Folders ------------------------------------------------------------------------------

TEST_F(NativeFileSystemTest, CreateFoldersMakesEveryMissingParent) {
  EXPECT_TRUE(files_->CreateFolders(temp_ / "a/b/c"));
  EXPECT_TRUE(fs::is_directory(temp_.path() / "a/b/c"));
  // A folder that already exists counts as success, so callers need not check for it first.
  EXPECT_TRUE(files_->CreateFolders(temp_ / "a/b/c"));   // already there
  EXPECT_TRUE(files_->CreateFolders(temp_ / "a/x/y/"));  // a folder part with its separator
  EXPECT_TRUE(fs::is_directory(temp_.path() / "a/x/y"));
  EXPECT_TRUE(files_->CreateFolders(temp_.path().string()));
}

// An existing file is not accepted as a folder, either at the end of the path or in the middle of
// it. No step creates "a" first; the test relies on WriteFileBytes to do so.
TEST_F(NativeFileSystemTest, CreateFoldersFailsThroughAnExistingFile) {
  WriteFileBytes(temp_ / "a/plain", "x");
  EXPECT_FALSE(files_->CreateFolders(temp_ / "a/plain"));
  EXPECT_FALSE(files_->CreateFolders(temp_ / "a/plain/sub/deeper"));
  EXPECT_EQ(ReadFileBytes(temp_ / "a/plain"), "x");
  EXPECT_FALSE(files_->CreateFolders(""));
}

// --- Deleting -----------------------------------------------------------------------------

#ifndef _WIN32  // FIFOs and symbolic links (native_file_system_win32_test.cpp has Windows' cases)
struct DeleteCase {
  const char* name;
  std::function<void(const TempFolder&)> make;  // makes temp/"victim"
  // The expected return value, followed by whether something is still at the path afterwards. They
  // are not opposites: for a missing file both are false.
  bool deleted;
  bool remains;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds just the parameter, because the fixture already derives from Test and
// TestWithParam would bring in a second Test base.
class NativeDelete : public NativeFileSystemTest,
                     public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(NativeDelete, RemovesOnlyFilesAndLinks) {
  WriteFileBytes(temp_ / "target.txt", "keep me");
  fs::create_directory(temp_.path() / "target_folder");
  GetParam().make(temp_);
  const fs::path victim = temp_.path() / "victim";
  EXPECT_EQ(files_->DeleteFile(victim), GetParam().deleted);
  // symlink_status looks at the link itself. Following it would make a dangling link look deleted
  // even if it were still there.
  EXPECT_EQ(fs::exists(fs::symlink_status(victim)), GetParam().remains);
  // Whatever a link pointed to is still there.
  EXPECT_EQ(ReadFileBytes(temp_ / "target.txt"), "keep me");
  EXPECT_TRUE(fs::is_directory(temp_.path() / "target_folder"));
}

// The three link cases must remove the link whatever it points to, even nothing. The empty folder
// and the FIFO must stay: POSIX remove would delete either of them, so the kind of entry has to be
// checked first.
INSTANTIATE_TEST_SUITE_P(
    Cases, NativeDelete,
    ::testing::Values(
        DeleteCase{"RegularFile", [](const TempFolder& t) { WriteFileBytes(t / "victim", "x"); },
                   true, false},
        DeleteCase{"LinkToFile",
                   [](const TempFolder& t) { fs::create_symlink(t / "target.txt", t / "victim"); },
                   true, false},
        DeleteCase{"LinkToFolder",
                   [](const TempFolder& t) {
                     fs::create_directory_symlink(t / "target_folder", t / "victim");
                   },
                   true, false},
        DeleteCase{"DanglingLink",
                   [](const TempFolder& t) { fs::create_symlink(t / "nowhere", t / "victim"); },
                   true, false},
        DeleteCase{"EmptyFolder", [](const TempFolder& t) { fs::create_directory(t / "victim"); },
                   false, true},
        DeleteCase{"Fifo", [](const TempFolder& t) { mkfifo((t / "victim").c_str(), 0600); }, false,
                   true},
        DeleteCase{"Missing", [](const TempFolder&) {}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

// --- Identity -----------------------------------------------------------------------------

#ifndef _WIN32  // FIFOs and symbolic links (native_file_system_win32_test.cpp has Windows' cases)
TEST_F(NativeFileSystemTest, IsSameFileFollowsLinks) {
  WriteFileBytes(temp_ / "a.fmc", "x");
  // The same content as "a.fmc", so a comparison by content would wrongly call the two files the
  // same.
  WriteFileBytes(temp_ / "b.fmc", "x");
  fs::create_hard_link(temp_ / "a.fmc", temp_ / "hard.fmc");
  fs::create_symlink(temp_ / "a.fmc", temp_ / "soft.fmc");
  EXPECT_TRUE(files_->IsSameFile(temp_ / "a.fmc", temp_ / "a.fmc"));
  EXPECT_TRUE(files_->IsSameFile(temp_ / "a.fmc", temp_ / "hard.fmc"));
  EXPECT_TRUE(files_->IsSameFile(temp_ / "soft.fmc", temp_ / "a.fmc"));
  // The extra "." makes the path text differ while the file stays the same, so comparing strings
  // is not enough.
  EXPECT_TRUE(files_->IsSameFile(temp_ / "a.fmc", temp_.path() / "." / "a.fmc"));
  EXPECT_FALSE(files_->IsSameFile(temp_ / "a.fmc", temp_ / "b.fmc"));
  EXPECT_FALSE(files_->IsSameFile(temp_ / "missing", temp_ / "missing"));
}
#endif

// --- Listing ------------------------------------------------------------------------------

#ifndef _WIN32  // FIFOs and symbolic links (native_file_system_win32_test.cpp has Windows' cases)
TEST_F(NativeFileSystemTest, ListFolderReportsOnlyRealFoldersAsFolders) {
  // Links are reported by what they are, not by what they point to: "linked_folder" counts as no
  // folder, so a walk that enters just the folders does not leave the tree through a link. The
  // entries "." and ".." do count as folders, and such a walk has to skip them.
  const std::string root = temp_ / "scan";
  WriteFileBytes(temp_ / "scan/a.FMC", "x");
  WriteFileBytes(temp_ / "scan/sub/b.fmc", "x");
  WriteFileBytes(temp_ / "elsewhere/c.fmc", "x");
  fs::create_directory_symlink(temp_ / "elsewhere", temp_ / "scan/linked_folder");
  fs::create_symlink(temp_ / "scan/a.FMC", temp_ / "scan/linked_file.fmc");
  ASSERT_EQ(mkfifo((temp_ / "scan/pipe").c_str(), 0600), 0);

  // The stale entry must be gone afterwards, as the exact lists below would show it.
  std::vector<FolderEntry> entries{{"stale", true}};
  ASSERT_TRUE(files_->ListFolder(root, entries));
  std::vector<std::string> folders, others;
  for (const FolderEntry& e : entries) (e.is_directory ? folders : others).push_back(e.name);
  // The order is left open because POSIX does not define the order in which a folder's entries are
  // read.
  EXPECT_THAT(folders, ::testing::UnorderedElementsAre(".", "..", "sub"));
  EXPECT_THAT(others,
              ::testing::UnorderedElementsAre("a.FMC", "linked_folder", "linked_file.fmc", "pipe"));

  // A trailing separator names the same folder.
  std::vector<FolderEntry> again;
  ASSERT_TRUE(files_->ListFolder(root + "/", again));
  EXPECT_EQ(again.size(), entries.size());
}
#endif

TEST_F(NativeFileSystemTest, ListFolderFailsOnMissingFolderAndOnAFile) {
  WriteFileBytes(temp_ / "plain", "x");
  // The stale entry shows that a failed listing also empties the result.
  std::vector<FolderEntry> entries{{"stale", false}};
  EXPECT_FALSE(files_->ListFolder(temp_ / "missing", entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(files_->ListFolder(temp_ / "plain", entries));
}

}  // namespace
}  // namespace korvane
