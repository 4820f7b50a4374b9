#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/folder_watch.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fsys = std::filesystem;
using testing::TempFolder;
using testing::WriteFileBytes;

// What a notifying watcher over one root reports, gathered over several waits.
class NotifyingWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"in/raus", "in/um/tief", "aussen"}) {
      fsys::create_directories(dir.path() / folder);
    }
    std::string error;
    watcher = MakeNotifyingWatcher({dir / "in"}, 1000, error);
    ASSERT_TRUE(watcher) << error;
  }

  // Everything reported within about a quarter of a second.
  WatchEvents Gather() {
    WatchEvents all;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (std::chrono::steady_clock::now() < until) {
      WatchEvents events = watcher->Wait(50);
      all.files.insert(all.files.end(), events.files.begin(), events.files.end());
      all.new_folders.insert(all.new_folders.end(), events.new_folders.begin(),
                             events.new_folders.end());
      all.gone_roots.insert(all.gone_roots.end(), events.gone_roots.begin(),
                            events.gone_roots.end());
    }
    return all;
  }

  static bool Holds(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }

  TempFolder dir;
  std::unique_ptr<FolderWatcher> watcher;
};

// A watch follows its folder: one moved out of the tree must not go on reporting its files
// under the old path, and one moved within it reports under its new name, the folders below it
// too.
TEST_F(NotifyingWatch, AFolderMovedOutIsLetGoAndOneMovedWithinIsWatchedUnderItsNewName) {
  fsys::rename(dir.path() / "in/raus", dir.path() / "aussen/raus");
  fsys::rename(dir.path() / "in/um", dir.path() / "in/neu");
  const WatchEvents moves = Gather();
  EXPECT_TRUE(Holds(moves.new_folders, dir / "in/neu"));
  EXPECT_TRUE(Holds(moves.new_folders, dir / "in/neu/tief"));

  WriteFileBytes(dir / "aussen/raus/teil.fmc", "x");
  WriteFileBytes(dir / "in/neu/teil.fmc", "x");
  WriteFileBytes(dir / "in/neu/tief/teil.fmc", "x");
  const WatchEvents writes = Gather();
  EXPECT_EQ(writes.files,
            (std::vector<std::string>{dir / "in/neu/teil.fmc", dir / "in/neu/tief/teil.fmc"}));
  EXPECT_TRUE(writes.gone_roots.empty());
}

// A root moved away is gone from its place, like a removed one, so that a folder made there
// at once is not left unwatched.
TEST_F(NotifyingWatch, ARootMovedAwayIsGone) {
  fsys::rename(dir.path() / "in", dir.path() / "aussen/in");
  fsys::create_directories(dir.path() / "in");
  const WatchEvents moves = Gather();
  EXPECT_EQ(moves.gone_roots, std::vector<std::string>{dir / "in"});

  WriteFileBytes(dir / "aussen/in/um/teil.fmc", "x");
  EXPECT_TRUE(Gather().files.empty());
  watcher->Rewatch(dir / "in");
  WriteFileBytes(dir / "in/teil.fmc", "x");
  EXPECT_EQ(Gather().files, std::vector<std::string>{dir / "in/teil.fmc"});
}

}  // namespace
}  // namespace korvane
