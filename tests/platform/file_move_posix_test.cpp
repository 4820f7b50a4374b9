// Moving a finished source: a rename within one file system, a copy that is complete before the
// original goes across two. The second file system is a temporary folder in /dev/shm (tmpfs)
// where that is another one than the system's temporary folder; Linux only, hence _posix.
#include "platform/file_move.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace korvane::testing {
namespace {

namespace fsys = std::filesystem;

// A temporary folder on another file system than dir, removed at the end; empty when the
// machine has none.
class OtherFileSystemFolder {
 public:
  explicit OtherFileSystemFolder(const fsys::path& dir) {
    char pattern[] = "/dev/shm/korvane-move-XXXXXX";
    struct stat here, there;
    if (::stat(dir.c_str(), &here) != 0 || !::mkdtemp(pattern)) return;
    path_ = pattern;
    if (::stat(pattern, &there) != 0 || there.st_dev == here.st_dev) {
      fsys::remove_all(path_);
      path_.clear();
    }
  }
  ~OtherFileSystemFolder() {
    if (!path_.empty()) fsys::remove_all(path_);
  }
  const fsys::path& path() const { return path_; }

 private:
  fsys::path path_;
};

const std::string kContent(200 * 1024, 'x');

TEST(MoveFileAcross, WithinOneFileSystemReplacesWhatIsThere) {
  TempFolder dir;
  WriteFileBytes(dir / "teil.fmc", kContent);
  fsys::create_directories(dir.path() / "done");
  WriteFileBytes(dir / "done/teil.fmc", "old");
  std::string error;
  ASSERT_TRUE(MoveFileAcross(dir / "teil.fmc", dir / "done/teil.fmc", error)) << error;
  EXPECT_FALSE(fsys::exists(dir.path() / "teil.fmc"));
  EXPECT_EQ(ReadFileBytes(dir / "done/teil.fmc"), kContent);
}

TEST(MoveFileAcross, AcrossFileSystemsCopiesCompletelyThenRemoves) {
  TempFolder dir;
  OtherFileSystemFolder other(dir.path());
  if (other.path().empty()) GTEST_SKIP() << "no second file system at /dev/shm";
  WriteFileBytes(dir / "teil.fmc", kContent);
  const std::string target = (other.path() / "teil.fmc").string();
  std::string error;
  ASSERT_TRUE(MoveFileAcross(dir / "teil.fmc", target, error)) << error;
  EXPECT_FALSE(fsys::exists(dir.path() / "teil.fmc"));
  EXPECT_EQ(ReadFileBytes(target), kContent);
  EXPECT_EQ(FolderEntryNames(other.path()), std::vector<std::string>{"teil.fmc"});
}

// A copy that cannot be completed (here: a file size limit) leaves the original where it was,
// and neither a torn target nor its hidden copy behind.
TEST(MoveFileAcross, AnIncompleteCopyKeepsTheOriginal) {
  TempFolder dir;
  OtherFileSystemFolder other(dir.path());
  if (other.path().empty()) GTEST_SKIP() << "no second file system at /dev/shm";
  WriteFileBytes(dir / "teil.fmc", kContent);
  const std::string target = (other.path() / "teil.fmc").string();
  const ChildOutcome outcome = RunInChild(
      [&] {
        std::string error;
        if (MoveFileAcross(dir / "teil.fmc", target, error)) return 1;
        return error.find("cannot copy") != std::string::npos ? 0 : 2;
      },
      kContent.size() / 2);
  ASSERT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(ReadFileBytes(dir / "teil.fmc"), kContent);
  EXPECT_TRUE(FolderEntryNames(other.path()).empty());
}

// A move killed in the middle of its copy (here by the signal of a file size limit), as by
// SIGKILL, leaves the original and nothing in the target's folder: the copy has no name there
// until it is complete, so that no hidden half of it stays behind for good.
TEST(MoveFileAcross, AMoveKilledDuringItsCopyLeavesNothingBehind) {
  TempFolder dir;
  OtherFileSystemFolder other(dir.path());
  if (other.path().empty()) GTEST_SKIP() << "no second file system at /dev/shm";
  WriteFileBytes(dir / "teil.fmc", kContent);
  const std::string target = (other.path() / "teil.fmc").string();
  const ChildOutcome outcome = RunInChild(
      [&] {
        ::signal(SIGXFSZ, SIG_DFL);
        std::string error;
        MoveFileAcross(dir / "teil.fmc", target, error);
        return 0;
      },
      kContent.size() / 2);
  ASSERT_FALSE(outcome.exited);
  EXPECT_EQ(outcome.signal, SIGXFSZ);
  EXPECT_EQ(ReadFileBytes(dir / "teil.fmc"), kContent);
  EXPECT_TRUE(FolderEntryNames(other.path()).empty());
}

}  // namespace
}  // namespace korvane::testing
