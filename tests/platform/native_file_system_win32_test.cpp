// The Win32 file system: UTF-8 paths that reach Windows as UTF-16, targets that appear only when
// complete, file identity and folder listings, on Windows' own terms.

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/file_system.h"
#include "platform/path_style.h"
#include "platform/program_path.h"
#include "platform/wide_text.h"
#include "support/fixed_clock.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;
namespace fs = std::filesystem;

// Every test gets its own temporary folder and native file system. Files are reached in two ways:
// through files_ with UTF-8 text, and directly through wide std::filesystem paths or Win32 calls
// on temp_. A mistake in the UTF-8 conversion therefore cannot cancel itself out unnoticed.
class Win32FileSystem : public ::testing::Test {
 protected:
  // The folder as the program spells it: UTF-8 with "\".
  std::string Path(std::string_view name) const {
    // The wide path is converted explicitly because path::string() would give text in the system's
    // code page. The name is appended unchecked, so a test can also pass malformed UTF-8 or a
    // trailing "\".
    return Utf8FromWide(temp_.path().wstring()) + "\\" + std::string(name);
  }
  std::unique_ptr<FileSystem> files_ = MakeNativeFileSystem();
  TempFolder temp_;
};

TEST_F(Win32FileSystem, Utf8NamesReachWindowsAsUtf16AndComeBack) {
  // "Müller €.dxf" in UTF-8; Windows must see U+00FC and U+20AC.
  const std::string name = "M\xC3\xBCller \xE2\x82\xAC.dxf";
  IoResult result = -1;
  auto writer = files_->CreateText(Path(name), result);
  ASSERT_TRUE(writer) << result;
  writer->Write("inhalt");
  ASSERT_EQ(writer->Close(), 0);
  // Looks past the program's own conversion: C3 BC must have become U+00FC and E2 82 AC U+20AC.
  // Had the bytes been taken for code page text, the checks through files_ below could still agree
  // with each other.
  EXPECT_TRUE(fs::exists(temp_.path() / L"M\u00fcller \u20ac.dxf"));

  std::vector<FolderEntry> entries;
  ASSERT_TRUE(files_->ListFolder(Utf8FromWide(temp_.path().wstring()), entries));
  std::vector<std::string> names;
  for (const FolderEntry& e : entries) names.push_back(e.name);
  // Contains, not an exact list, because a listing also holds "." and "..".
  EXPECT_THAT(names, ::testing::Contains(name));
  std::string bytes;
  EXPECT_EQ(files_->ReadBytes(Path(name), 100, bytes), 0);
  EXPECT_EQ(bytes, "inhalt");
}

// The system's devices are refused unread, in any folder and with any extension, as FIFOs are
// on Linux: a read from the console would wait for input for good.
TEST_F(Win32FileSystem, DeviceNamesAreRefusedAsNoRegularFiles) {
  // A bare device, one with an extension inside a folder, and one in mixed case. No such files
  // exist in the temporary folder, so the refusal has to come from the name alone.
  for (const std::string& device : {std::string("CON"), Path("nul.fmc"), Path("Com1.FMC")}) {
    TextLines lines;
    EXPECT_EQ(files_->ReadTextLines(device, lines), ReadStatus::NotRegularFile) << device;
    IoResult result = 0;
    EXPECT_EQ(files_->OpenForReading(device, result), nullptr) << device;
    EXPECT_EQ(result, kNotRegularFile) << device;
    std::string bytes;
    EXPECT_EQ(files_->ReadBytes(device, 100, bytes), kNotRegularFile) << device;
  }
}

// FC is ü in Latin-1 but can never occur in UTF-8. The name must be refused, not repaired: the
// empty folder shows that no file was made under a substitute name.
TEST_F(Win32FileSystem, TextThatIsNoUtf8NamesNoFile) {
  IoResult result = 0;
  EXPECT_FALSE(files_->CreateText(Path("M\xFCller.dxf"), result));
  EXPECT_EQ(result, EILSEQ);
  EXPECT_TRUE(fs::is_empty(temp_.path()));
}

// Runs the whole sequence: write the text, close it, reopen as bytes, patch, close, publish.
// WriteAt(0, "1234") overwrites the first four bytes of "0000 neu", which gives "1234 neu".
TEST_F(Win32FileSystem, PendingTargetReplacesTheOldOneOnlyWhenPublished) {
  const std::string target = Path("teil.dxf");
  WriteFileBytes(target, "alt");
  IoResult result = -1;
  auto pending = files_->CreatePendingFile(target, result);
  ASSERT_TRUE(pending) << result;
  pending->Text().Write("0000 neu");
  ASSERT_EQ(pending->Text().Close(), 0);
  auto bytes = pending->OpenBytes(result);
  ASSERT_TRUE(bytes);
  ASSERT_EQ(bytes->WriteAt(0, "1234"), 0);
  ASSERT_EQ(bytes->Close(), 0);
  // The new content is complete and closed by now, yet the old one must stay visible until
  // Publish.
  EXPECT_EQ(ReadFileBytes(target), "alt");
  EXPECT_EQ(pending->Publish(true), 0);
  EXPECT_EQ(ReadFileBytes(target), "1234 neu");
  // Dropping the object after Publish must not take the published file away; the listing also
  // shows that no hidden name is left.
  pending.reset();
  EXPECT_THAT(testing::FolderEntryNames(temp_.path()), ::testing::ElementsAre("teil.dxf"));
}

// The text writer is still open when the file is dropped, as when a conversion breaks off halfway.
TEST_F(Win32FileSystem, DroppedPendingTargetLeavesNothing) {
  IoResult result = -1;
  auto pending = files_->CreatePendingFile(Path("teil.dxf"), result);
  ASSERT_TRUE(pending);
  pending->Text().Write("halb");
  pending.reset();
  EXPECT_TRUE(fs::is_empty(temp_.path()));
}

// Both refusals come from the create, before any content is written, and each has its own error:
// EISDIR for the folder, EACCES for the read-only file.
TEST_F(Win32FileSystem, PendingTargetRefusesAFolderAndAReadOnlyFile) {
  fs::create_directory(temp_.path() / "ordner.dxf");
  WriteFileBytes(Path("fest.dxf"), "alt");
  // Windows does not delete a file with this attribute, so the test takes it off again at the end
  // to let the folder be cleaned up. The checks in between are EXPECTs, so that a failing one does
  // not skip that step.
  ASSERT_TRUE(::SetFileAttributesW((temp_.path() / "fest.dxf").c_str(), FILE_ATTRIBUTE_READONLY));
  IoResult result = 0;
  EXPECT_FALSE(files_->CreatePendingFile(Path("ordner.dxf"), result));
  EXPECT_EQ(result, EISDIR);
  EXPECT_FALSE(files_->CreatePendingFile(Path("fest.dxf"), result));
  EXPECT_EQ(result, EACCES);
  EXPECT_EQ(ReadFileBytes(Path("fest.dxf")), "alt");
  ::SetFileAttributesW((temp_.path() / "fest.dxf").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32FileSystem, SafeSaveReplacesWholeAndLeavesNoTemporaryFile) {
  const std::string list = Path("auftrag.krv");
  // The first save finds no target and creates it, the second replaces an existing one; both go
  // through the same call.
  EXPECT_EQ(files_->ReplaceFileContent(list, "erste"), 0);
  EXPECT_EQ(files_->ReplaceFileContent(list, "zweite Fassung"), 0);
  EXPECT_EQ(ReadFileBytes(list), "zweite Fassung");
  EXPECT_THAT(testing::FolderEntryNames(temp_.path()), ::testing::ElementsAre("auftrag.krv"));
}

// A hard link is a second name of one file, so a.fmc and hart.fmc are the same. b.fmc has equal
// content but is another file.
TEST_F(Win32FileSystem, SameFileByIdentityWhateverTheSpelling) {
  WriteFileBytes(Path("a.fmc"), "x");
  WriteFileBytes(Path("b.fmc"), "x");
  ASSERT_TRUE(::CreateHardLinkW((temp_.path() / "hart.fmc").c_str(),
                                (temp_.path() / "a.fmc").c_str(), nullptr));
  EXPECT_TRUE(files_->IsSameFile(Path("a.fmc"), Path("hart.fmc")));
  EXPECT_TRUE(files_->IsSameFile(Path("a.fmc"), Path("A.FMC")));
  EXPECT_TRUE(files_->IsSameFile(Path("a.fmc"), Path(".\\a.fmc")));
  EXPECT_FALSE(files_->IsSameFile(Path("a.fmc"), Path("b.fmc")));
  // Identity belongs to a file on disk: a missing file has none, so even two equal spellings do
  // not match.
  EXPECT_FALSE(files_->IsSameFile(Path("fehlt.fmc"), Path("fehlt.fmc")));
}

TEST_F(Win32FileSystem, FoldersAreCreatedWithEveryParentAndNeverDeleted) {
  // The trailing "\" must not get in the way, and none of the three folders exists beforehand.
  EXPECT_TRUE(files_->CreateFolders(Path("a\\b\\c\\")));
  EXPECT_TRUE(fs::is_directory(temp_.path() / "a" / "b" / "c"));
  EXPECT_FALSE(files_->DeleteFile(Path("a")));
  EXPECT_TRUE(fs::is_directory(temp_.path() / "a"));
  WriteFileBytes(Path("a\\teil.dxf"), "x");
  // A file stands where a parent folder would be needed, so the call fails; the file can still be
  // deleted afterwards.
  EXPECT_FALSE(files_->CreateFolders(Path("a\\teil.dxf\\unter")));
  EXPECT_TRUE(files_->DeleteFile(Path("a\\teil.dxf")));
  EXPECT_FALSE(fs::exists(temp_.path() / "a" / "teil.dxf"));

  std::vector<FolderEntry> entries;
  ASSERT_TRUE(files_->ListFolder(Path("a"), entries));
  std::vector<std::string> folders;
  for (const FolderEntry& e : entries) {
    if (e.is_directory) folders.push_back(e.name);
  }
  // The listing passes on "." and ".." as folders, so callers that walk a tree have to skip them.
  EXPECT_THAT(folders, ::testing::UnorderedElementsAre(".", "..", "b"));
  EXPECT_FALSE(files_->ListFolder(Path("fehlt"), entries));
}

TEST(Win32Program, PathIsTheExecutableWithItsDrive) {
  const std::string path = ProgramPath();
  // Ends the test before path[1] is read from a path too short to hold a drive, a colon and a
  // name.
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ(path[1], ':');
  EXPECT_EQ(FileNamePart(path, NativePathStyle()), "platform_tests.exe");
  EXPECT_EQ(NativePathStyle(), PathStyle::Windows);
}

TEST(Win32Program, WideArgumentsBecomeUtf8) {
  wchar_t program[] = L"korvane-convert.exe";
  wchar_t umlaut[] = L"C:\\Gr\u00f6\u00dfe\\teil.fmc";
  wchar_t* argv[] = {program, umlaut};
  // Two arguments go in and one comes out, as the program's own name is dropped. The literal is
  // split after \x9F because the "e" that follows would otherwise be read as another hex digit.
  EXPECT_THAT(Utf8Arguments(2, argv), ::testing::ElementsAre("C:\\Gr\xC3\xB6\xC3\x9F"
                                                             "e\\teil.fmc"));
}

// The text comes from the user's locale, whose formats differ from machine to machine: only its
// shape is fixed.
TEST(Win32DateTimeText, DateAloneAtMidnightOtherwiseDateBlankTime) {
  const std::string midnight = DateTimeText(testing::CalendarTime(2024, 3, 5, 0, 0, 0));
  const std::string afternoon = DateTimeText(testing::CalendarTime(2024, 3, 5, 14, 7, 9));
  ASSERT_FALSE(midnight.empty());
  // rfind from position 0 finds only a match at the very start, so this asks whether the text
  // begins with the midnight text and a blank. Both times lie on the same day, so the date part is
  // equal.
  EXPECT_EQ(afternoon.rfind(midnight + " ", 0), 0u) << afternoon;
  // Minute and second are looked for, but not the hour, which a 12-hour locale shows as 2 instead
  // of 14. Neither "07" nor "09" can come from the date, 2024-3-5.
  EXPECT_NE(afternoon.find("07"), std::string::npos) << afternoon;
  EXPECT_NE(afternoon.find("09"), std::string::npos) << afternoon;
}

}  // namespace
}  // namespace korvane
