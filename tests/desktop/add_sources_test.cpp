/*
 * Checks how sources get into the job table: from the file dialog, and from a folder scan whose
 * typed text is also stored in the settings. A test queues the window's answer before it calls the
 * logic, because the call asks for it and finishes its work before it returns. What holds only
 * during a scan is watched from a hook run while the scan processes events. The last group repeats
 * the scan on real folders, where listing order is not fixed and links exist.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "desktop/add_folder_rules.h"
#include "logic_fixture.h"
#include "persistence/settings_record.h"
#include "support/temp_folder.h"

namespace korvane::testing {
namespace {

class AddSourcesTest : public LogicTest {
 protected:
  void SetUp() override { Start(); }

  // Reads the record anew from the in-memory file, so a test sees what was written there and not
  // what the logic still holds.
  SettingsRecord StoredSettings() {
    SettingsRecord record;
    ReadSettings(fs, kSettingsFile, record);
    return record;
  }

  void AddFolder(const std::string& text) {
    window.add_folder_results.push_back({true, text});
    logic.AddFolderTree();
  }
};

// ------------------------------------------------------------------ file dialog

TEST_F(AddSourcesTest, CancelledFileDialogAddsNothing) {
  window.open_dialog_results.push_back({});
  logic.AddFiles();
  EXPECT_EQ(logic.Table().JobCount(), 0);
  EXPECT_FALSE(logic.Modified());
}

TEST_F(AddSourcesTest, FileDialogAddsEverySelectionInOrderMarked) {
  AddFiles({"/data/z.fmc", "/data/A.FMC", "/data/notes.txt"});
  ASSERT_EQ(window.open_dialogs.size(), 1u);
  const FileDialogRequest& request = window.open_dialogs.front();
  EXPECT_EQ(request.dialog, FileDialogId::AddFiles);
  EXPECT_EQ(request.filter, "FMC-Dateien (*.fmc)|*.fmc|Alle Dateiformate (*.*)|*.*");
  EXPECT_EQ(request.default_extension, "fmc");
  EXPECT_TRUE(request.multi_select);
  // The rows keep the order of the selection, z before A, and notes.txt becomes a job too: the
  // dialog's choice is not filtered by extension, unlike a folder scan.
  EXPECT_EQ(Column(&JobRow::source),
            (std::vector<std::string>{"/data/z.fmc", "/data/A.FMC", "/data/notes.txt"}));
  EXPECT_EQ(Column(&JobRow::target),
            (std::vector<std::string>{"/data/z.dxf", "/data/A.dxf", "/data/notes.dxf"}));
  EXPECT_EQ(Column(&JobRow::marked), std::vector<bool>(3, true));
  EXPECT_TRUE(logic.Modified());
}

TEST_F(AddSourcesTest, FileDialogIsNotShownWhileBusy) {
  logic.SetBusy();
  logic.AddFiles();
  EXPECT_TRUE(window.open_dialogs.empty());
}

// ------------------------------------------------------------------ add-folder window

TEST(AddFolderInitialText, LastFolderOrPlatformDefault) {
  EXPECT_EQ(AddFolderInitialText("", PathStyle::Windows, "/home/u"), "c:\\");
  EXPECT_EQ(AddFolderInitialText("D:\\CNC", PathStyle::Windows, "/home/u"), "D:\\CNC");
  // On Posix the home folder gets a separator at its end unless it has one, so both spellings give
  // /home/u/. A stored folder is returned unchanged.
  EXPECT_EQ(AddFolderInitialText("", PathStyle::Posix, "/home/u"), "/home/u/");
  EXPECT_EQ(AddFolderInitialText("", PathStyle::Posix, "/home/u/"), "/home/u/");
  EXPECT_EQ(AddFolderInitialText("/srv/cnc", PathStyle::Posix, "/home/u"), "/srv/cnc");
}

TEST_F(AddSourcesTest, FirstUseOffersTheHomeFolder) {
  logic.SetHomeFolder("/home/tester");
  window.add_folder_results.push_back({false, ""});
  logic.AddFolderTree();
  EXPECT_EQ(window.add_folder_initial_texts, (std::vector<std::string>{"/home/tester/"}));
}

TEST_F(AddSourcesTest, AddFolderWindowNotConfirmedDoesNothing) {
  fs.files["/data/a.fmc"] = "x";
  window.add_folder_results.push_back({false, "/data"});
  logic.AddFolderTree();
  EXPECT_EQ(logic.Table().JobCount(), 0);
  EXPECT_EQ(fs.files.count(kSettingsFile), 0u);
  EXPECT_EQ(window.process_events_calls, 0);
}

TEST_F(AddSourcesTest, FolderTextWithoutSeparatorIsScannedAndStoredAsTyped) {
  fs.files["/data/a.fmc"] = "x";
  AddFolder("/data");
  EXPECT_EQ(Column(&JobRow::source), (std::vector<std::string>{"/data/a.fmc"}));
  EXPECT_EQ(StoredSettings().LastAddedFolder(), "/data");
  // A scan leaves the table unmodified even when it adds rows, while files added through the
  // dialog mark it modified.
  EXPECT_FALSE(logic.Modified());
  EXPECT_FALSE(logic.Busy());
  EXPECT_FALSE(logic.ScanRunning());
  // The next time the window offers what was typed.
  window.add_folder_results.push_back({false, ""});
  logic.AddFolderTree();
  EXPECT_EQ(window.add_folder_initial_texts.back(), "/data");
}

TEST_F(AddSourcesTest, MissingFolderAddsNothingButStoresTheText) {
  AddFolder("/nowhere");
  EXPECT_EQ(logic.Table().JobCount(), 0);
  EXPECT_TRUE(window.message_boxes.empty());
  EXPECT_EQ(StoredSettings().LastAddedFolder(), "/nowhere");
}

TEST_F(AddSourcesTest, EmptyFolderTextScansNothingAndStoresIt) {
  fs.files["/data/a.fmc"] = "x";
  // A folder is stored beforehand, so the empty text read at the end must have replaced it; with
  // no earlier entry the check could hold even if nothing was written.
  SettingsRecord before = DefaultSettings();
  before.SetLastAddedFolder("/data");
  ASSERT_EQ(WriteSettings(fs, kSettingsFile, before), 0);
  // SetUp started the logic before this record existed, hence the second start. Its recorded calls
  // are cleared so that only AddFolder's would be left.
  Start();
  window.calls.clear();
  AddFolder("");
  EXPECT_EQ(logic.Table().JobCount(), 0);
  EXPECT_EQ(window.process_events_calls, 0);
  EXPECT_TRUE(window.calls.empty()) << "no busy state for an empty text";
  EXPECT_EQ(StoredSettings().LastAddedFolder(), "");
}

TEST_F(AddSourcesTest, FolderTextIsStoredCutTo255Bytes) {
  // One slash and 299 letters make 300 bytes; the stored text keeps the slash and 254 of the
  // letters.
  const std::string long_text = "/" + std::string(299, 'x');
  AddFolder(long_text);
  EXPECT_EQ(StoredSettings().LastAddedFolder(), long_text.substr(0, 255));
}

TEST_F(AddSourcesTest, ScanWalksDepthFirstInListingOrder) {
  // The in-memory file system lists names in byte order.
  for (const char* path : {"/data/m.fmc", "/data/b/deep/z.fmc", "/data/b/y.fmc", "/data/a.FMC",
                           "/data/c/x.fmc", "/data/c/readme.txt"}) {
    fs.files[path] = "x";
  }
  fs.folders.insert("/data/empty");
  // A folder is walked where it stands in the listing, before the names after it: /data lists
  // a.FMC, b, c, empty, m.fmc, so m.fmc comes last although it lies at the top. The empty folder
  // adds no row and does not end the walk.
  AddFolder("/data/");
  ASSERT_EQ(Column(&JobRow::source),
            (std::vector<std::string>{"/data/a.FMC", "/data/b/deep/z.fmc", "/data/b/y.fmc",
                                      "/data/c/x.fmc", "/data/m.fmc"}));
  EXPECT_EQ(Column(&JobRow::target)[0], "/data/a.dxf");
}

TEST_F(AddSourcesTest, ScanRunsBusyProcessesEventsPerEntryAndRefusesClose) {
  for (const char* path : {"/data/a.fmc", "/data/sub/b.fmc"}) fs.files[path] = "x";
  bool busy_seen = false;
  bool close_allowed = true;
  // Runs inside the scan, since the busy state is over once AddFolder returns. Both flags are set
  // anew on each call, so the last event decides the outcome.
  window.on_process_events = [&] {
    busy_seen = logic.Busy() && logic.ScanRunning() && !window.menu_enabled.at(MenuItem::Start) &&
                window.control_visible.at(Control::StopPicture);
    close_allowed = logic.CanClose();
  };
  AddFolder("/data");
  EXPECT_TRUE(busy_seen);
  EXPECT_FALSE(close_allowed);
  // "." and ".." of both folders, "a.fmc", "sub" and "b.fmc".
  EXPECT_EQ(window.process_events_calls, 7);
  EXPECT_FALSE(logic.Busy());
  EXPECT_TRUE(window.menu_enabled.at(MenuItem::Start));
}

TEST_F(AddSourcesTest, StopEndsTheScanAtEveryLevelAndKeepsRowsFound) {
  for (const char* path : {"/data/a/1.fmc", "/data/a/2.fmc", "/data/a/3.fmc", "/data/b.fmc"}) {
    fs.files[path] = "x";
  }
  // Stop is asked for as soon as the first row exists, while the scan is still in /data/a. The
  // absence of 2.fmc and 3.fmc shows this level ending; the absence of b.fmc shows the folder
  // above ending too.
  window.on_process_events = [&] {
    if (logic.Table().JobCount() == 1) logic.Stop();
  };
  AddFolder("/data");
  EXPECT_EQ(Column(&JobRow::source), (std::vector<std::string>{"/data/a/1.fmc"}));
  EXPECT_FALSE(logic.Busy());
  EXPECT_EQ(StoredSettings().LastAddedFolder(), "/data");
}

// ------------------------------------------------------------------ a real folder tree

class RealFolderScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs = MakeNativeFileSystem();
    engine = std::make_unique<ConversionEngine>(*fs);
    logic = std::make_unique<MainWindowLogic>(window, *fs, clock, *engine);
    logic->OnCreate({}, temp / "korvane");
    logic->OnFirstShow();
  }

  void Touch(const std::string& relative) {
    const std::filesystem::path p = temp.path() / relative;
    std::filesystem::create_directories(p.parent_path());
    WriteFileBytes(p.string(), "x\r\n");
  }

  // Rows are numbered from 1. The native file system lists names in no fixed order, so the rows
  // are sorted before a test compares them.
  std::vector<std::string> ScanSorted(const std::string& folder) {
    window.add_folder_results.push_back({true, folder});
    logic->AddFolderTree();
    std::vector<std::string> found;
    for (int row = 1; row <= logic->Table().JobCount(); ++row) {
      found.push_back(logic->Table().Job(row).source);
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // Members are destroyed from last to first: the logic goes before the engine, file system,
  // window and clock it was built with, and the temporary folder goes last.
  TempFolder temp;
  FixedClock clock;
  ScriptedWindowLayer window;
  std::unique_ptr<FileSystem> fs;
  std::unique_ptr<ConversionEngine> engine;
  std::unique_ptr<MainWindowLogic> logic;
};

TEST_F(RealFolderScanTest, AddsFmcFilesOfEveryLevelOnly) {
  const std::string root = (temp.path() / "tree").string();
  for (const char* name :
       {"a.fmc", "B.FMC", "Teil.Fmc", "d.fmc.bak", "e.fmcx", "f.txt", "abc", "g.fmc.fmc",
        ".hidden.fmc", "one/h.fmc", "one/two/i.FMC", "one/two/j.dxf"}) {
    Touch("tree/" + std::string(name));
  }
  std::filesystem::create_directories(temp.path() / "tree" / "folder.fmc");
  // The scan names files as the system spells paths ("\\" on Windows).
  const auto in_tree = [&](const char* relative) {
    return (std::filesystem::path(root) / std::filesystem::path(relative).make_preferred())
        .string();
  };
  // The extension counts only at the very end and in either case: g.fmc.fmc is taken, d.fmc.bak
  // and e.fmcx are not. The order is by byte, so a dot sorts before capitals and those before
  // small letters.
  EXPECT_EQ(ScanSorted(root),
            (std::vector<std::string>{in_tree(".hidden.fmc"), in_tree("B.FMC"), in_tree("Teil.Fmc"),
                                      in_tree("a.fmc"), in_tree("g.fmc.fmc"), in_tree("one/h.fmc"),
                                      in_tree("one/two/i.FMC")}));
}

TEST_F(RealFolderScanTest, LinkCycleIsNotFollowed) {
  const std::string root = (temp.path() / "tree").string();
  Touch("tree/a.fmc");
  Touch("tree/sub/b.fmc");
  // The link back leads to the root of the tree and loop.fmc to the folder it lies in; a scan that
  // followed them would find the same files again and again.
  std::filesystem::create_directory_symlink(root, temp.path() / "tree" / "sub" / "back");
  std::filesystem::create_directory_symlink(root + "/sub",
                                            temp.path() / "tree" / "sub" / "loop.fmc");
  const std::vector<std::string> found = ScanSorted(root);
  // A link to a folder is not a folder to the scan; one named like an FMC file is a job like
  // any other name the user could have picked.
  EXPECT_EQ(found, (std::vector<std::string>{root + "/a.fmc", root + "/sub/b.fmc",
                                             root + "/sub/loop.fmc"}));
}

}  // namespace
}  // namespace korvane::testing
