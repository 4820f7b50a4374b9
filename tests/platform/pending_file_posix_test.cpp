// New files that appear under their name only when complete, on the real file system (with and
// without unnamed files) and in the memory double.
// Linux only (hence _posix): unnamed O_TMPFILE files, permission bits, FIFOs and children that
// die mid-write; native_file_system_win32_test.cpp has the Windows pending file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/memory_file_system.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;
namespace fsys = std::filesystem;

std::vector<std::string> FolderNames(const fsys::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fsys::directory_iterator(folder))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t PermissionBits(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Writes two lines and closes the writer, as a conversion does before the patch.
void WriteAndClose(PendingFile& file) {
  file.Text().Write("0000\r\n");
  file.Text().Write("EOF\r\n");
  ASSERT_EQ(file.Text().TakeIoResult(true), 0);
  ASSERT_EQ(file.Text().Close(), 0);
}

// Both ways of the real file system: unnamed until published where the file system offers it
// (this test's folder is on such a one or falls back), and hidden names everywhere.
class NativePendingFile : public ::testing::TestWithParam<bool> {
 protected:
  bool Unnamed() const { return GetParam(); }
  // The names in the folder while a file is pending: only what was there before when the file
  // has no name, one hidden name that tells what it is otherwise.
  void ExpectPendingNames(const std::vector<std::string>& before) const {
    std::vector<std::string> names = FolderNames(dir.path());
    if (Unnamed() && names == before) return;
    ASSERT_EQ(names.size(), before.size() + 1);
    const auto hidden = std::find_if(names.begin(), names.end(), [](const std::string& name) {
      return name.starts_with(".teil.dxf.korvane-unfinished-");
    });
    EXPECT_NE(hidden, names.end()) << names.front();
    EXPECT_FALSE(Unnamed() && SystemOffersUnnamedFiles()) << "unnamed files are available";
  }
  bool SystemOffersUnnamedFiles() const {
    const int fd = ::open(dir.path().c_str(), O_TMPFILE | O_RDWR, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }

  TempFolder dir;
  std::unique_ptr<FileSystem> files = MakeNativeFileSystem({.unnamed_pending_files = GetParam()});
  const std::string target = dir / "teil.dxf";
};

TEST_P(NativePendingFile, AppearsOnlyWhenPublishedWithItsPatchedContent) {
  IoResult result = -1;
  auto file = files->CreatePendingFile(target, result);
  ASSERT_TRUE(file);
  ASSERT_EQ(result, 0);
  WriteAndClose(*file);
  EXPECT_FALSE(fsys::exists(target));
  ExpectPendingNames({});

  auto bytes = file->OpenBytes(result);
  ASSERT_TRUE(bytes);
  ASSERT_EQ(bytes->WriteAt(1, "12"), 0);
  ASSERT_EQ(bytes->Close(), 0);
  EXPECT_FALSE(fsys::exists(target));

  ASSERT_EQ(file->Publish(false), 0);
  file.reset();
  EXPECT_EQ(ReadFileBytes(target), "0120\r\nEOF\r\n");
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"teil.dxf"});
}

TEST_P(NativePendingFile, ReplacesAnOldTargetOnlyAtTheEndAndKeepsItsPermissions) {
  WriteFileBytes(target, "alt");
  ::chmod(target.c_str(), 0640);
  IoResult result = -1;
  auto file = files->CreatePendingFile(target, result);
  ASSERT_TRUE(file);
  WriteAndClose(*file);
  EXPECT_EQ(ReadFileBytes(target), "alt");
  ExpectPendingNames({"teil.dxf"});

  ASSERT_EQ(file->Publish(true), 0);
  EXPECT_EQ(ReadFileBytes(target), "0000\r\nEOF\r\n");
  EXPECT_EQ(PermissionBits(target), 0640u);
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"teil.dxf"});
}

TEST_P(NativePendingFile, DroppedUnpublishedLeavesNothingAndTheOldTargetWhole) {
  for (const bool had_target : {false, true}) {
    SCOPED_TRACE(had_target);
    if (had_target) WriteFileBytes(target, "alt");
    IoResult result = -1;
    auto file = files->CreatePendingFile(target, result);
    ASSERT_TRUE(file);
    WriteAndClose(*file);
    file.reset();
    if (had_target) {
      EXPECT_EQ(ReadFileBytes(target), "alt");
      EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"teil.dxf"});
    } else {
      EXPECT_TRUE(FolderNames(dir.path()).empty());
    }
  }
}

// The name turned into a folder meanwhile: the rename fails, the folder and its content stay,
// and the pending file leaves nothing behind.
TEST_P(NativePendingFile, FailedPublishLeavesNothingOfItsOwn) {
  IoResult result = -1;
  auto file = files->CreatePendingFile(target, result);
  ASSERT_TRUE(file);
  WriteAndClose(*file);
  fsys::create_directory(target);
  WriteFileBytes(target + "/inhalt.txt", "bleibt");
  EXPECT_NE(file->Publish(false), 0);
  file.reset();
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"teil.dxf"});
  EXPECT_EQ(ReadFileBytes(target + "/inhalt.txt"), "bleibt");
}

TEST_P(NativePendingFile, RefusesToReplaceAFolderOrAFifo) {
  fsys::create_directory(target);
  IoResult result = 0;
  EXPECT_FALSE(files->CreatePendingFile(target, result));
  EXPECT_EQ(result, EISDIR);
  fsys::remove(target);

  ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
  result = 0;
  EXPECT_FALSE(files->CreatePendingFile(target, result));
  EXPECT_NE(result, 0);
  EXPECT_TRUE(fsys::is_fifo(target));
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"teil.dxf"});
}

// A target this process may not write is refused, as its rewrite in place was, even though
// the folder would allow a rename over it. Root may write anything, so the check runs in a
// child process that gives up root first.
TEST_P(NativePendingFile, ReadOnlyTargetIsRefusedLikeARewriteInPlace) {
  const std::string open_folder = dir / "offen";
  fsys::permissions(dir.path(), fsys::perms::others_exec, fsys::perm_options::add);
  fsys::create_directory(open_folder);
  fsys::permissions(open_folder, fsys::perms::all);
  const std::string protected_target = open_folder + "/teil.dxf";
  WriteFileBytes(protected_target, "alt");
  fsys::permissions(protected_target,
                    fsys::perms::owner_read | fsys::perms::group_read | fsys::perms::others_read);
  ::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(2);
    IoResult result = 0;
    const bool refused = !files->CreatePendingFile(protected_target, result) && result == EACCES;
    ::_exit(refused ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not give up root";
  EXPECT_EQ(ReadFileBytes(protected_target), "alt");
  EXPECT_EQ(FolderNames(open_folder), std::vector<std::string>{"teil.dxf"});
}

TEST_P(NativePendingFile, LongestFileNameStillGetsAHiddenName) {
  const std::string longest = dir / std::string(255 - 4, 'n').append(".dxf");
  WriteFileBytes(longest, "alt");  // so that an unnamed file needs the hidden name as well
  IoResult result = -1;
  auto file = files->CreatePendingFile(longest, result);
  ASSERT_TRUE(file) << result;
  WriteAndClose(*file);
  ASSERT_EQ(file->Publish(false), 0);
  EXPECT_EQ(ReadFileBytes(longest), "0000\r\nEOF\r\n");
  EXPECT_EQ(FolderNames(dir.path()).size(), 1u);
}

TEST_P(NativePendingFile, MissingFolderFailsTheCreate) {
  IoResult result = 0;
  EXPECT_FALSE(files->CreatePendingFile(dir / "fehlt/teil.dxf", result));
  EXPECT_EQ(result, ENOENT);
}

INSTANTIATE_TEST_SUITE_P(Ways, NativePendingFile, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "HiddenName"; });

// The double keeps the pending file under a hidden name in `files`, and every fault of its
// writer, byte file and rename applies.
TEST(MemoryPendingFile, HiddenUntilPublishedThenUnderItsName) {
  MemoryFileSystem fs;
  fs.files["/z/teil.dxf"] = "alt";
  IoResult result = -1;
  auto file = fs.CreatePendingFile("/z/teil.dxf", result);
  ASSERT_TRUE(file);
  WriteAndClose(*file);
  ASSERT_EQ(fs.files.size(), 2u);
  EXPECT_TRUE(fs.files.begin()->first.starts_with("/z/.teil.dxf.korvane-unfinished-"));
  auto bytes = file->OpenBytes(result);
  ASSERT_TRUE(bytes);
  ASSERT_EQ(bytes->WriteAt(0, "9"), 0);
  EXPECT_EQ(fs.files["/z/teil.dxf"], "alt");

  ASSERT_EQ(file->Publish(true), 0);
  EXPECT_EQ(fs.files.size(), 1u);
  EXPECT_EQ(fs.files["/z/teil.dxf"], "9000\r\nEOF\r\n");
  EXPECT_EQ(fs.synced_publishes, 1);
}

TEST(MemoryPendingFile, FailedOrMissingPublishLeavesTheOldTargetAlone) {
  for (const bool publish : {false, true}) {
    SCOPED_TRACE(publish);
    MemoryFileSystem fs;
    fs.files["/z/teil.dxf"] = "alt";
    fs.faults.fail_publish = true;
    IoResult result = -1;
    auto file = fs.CreatePendingFile("/z/teil.dxf", result);
    ASSERT_TRUE(file);
    WriteAndClose(*file);
    if (publish) {
      EXPECT_EQ(file->Publish(false), MemoryFileSystem::kInjectedError);
    }
    file.reset();
    EXPECT_EQ(fs.files.size(), 1u);
    EXPECT_EQ(fs.files["/z/teil.dxf"], "alt");
    EXPECT_EQ(fs.synced_publishes, 0);
  }
}

TEST(MemoryPendingFile, CreateCloseAndReopenFaultsApply) {
  MemoryFileSystem fs;
  IoResult result = 0;
  fs.faults.fail_create = true;
  EXPECT_FALSE(fs.CreatePendingFile("/z/teil.dxf", result));
  EXPECT_NE(result, 0);
  fs.faults = {};
  fs.folders.insert("/z/ordner");
  EXPECT_FALSE(fs.CreatePendingFile("/z/ordner", result));
  EXPECT_EQ(result, EISDIR);

  fs.faults.fail_close = true;
  fs.faults.fail_open_bytes = true;
  auto file = fs.CreatePendingFile("/z/teil.dxf", result);
  ASSERT_TRUE(file);
  EXPECT_NE(file->Text().Close(), 0);
  EXPECT_FALSE(file->OpenBytes(result));
  EXPECT_NE(result, 0);
}

}  // namespace
}  // namespace korvane
