// The add-folder window and the folder settings window: what they show, what they return, and
// the folder settings' enabling rule and "Hilfe".

#include <gtest/gtest.h>

#include "desktop/folder_settings_rules.h"
#include "win32/modal_window_ids.h"
#include "win32/modal_windows.h"
#include "window_driver.h"

namespace korvane::win32 {
namespace {

using testing::Click;
using testing::DriveWhileShown;
using testing::ItemTextOf;
using testing::OwnerWindow;
using testing::SetItemTextOf;

// The ways to end a window, shared by both windows' tests. The folder settings tests use
// CancelButton, Escape and CloseBox.
enum class Ending { Ok, CancelButton, Escape, CloseBox, Enter };

struct AddFolderCase {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  const char* typed;  // nullptr: the text stays as shown
  Ending ending;
  bool confirmed;
};

class AddFolderWindowEndings : public ::testing::TestWithParam<AddFolderCase> {};

// The window opens with "c:\"; the first function reads it, types, and ends it in the case's way,
// while the second one is blocked in ShowAddFolderWindow. The expectations come after both, when
// result has been filled.
TEST_P(AddFolderWindowEndings, OnlyOkOrEnterConfirmAndTheTextComesBackAsLeft) {
  namespace ids = add_folder_ids;
  const AddFolderCase& c = GetParam();
  OwnerWindow owner;
  std::string shown, label;
  AddFolderResult result;
  const auto outcome = DriveWhileShown(
      kAddFolderWindowClass,
      [&](HWND window) {
        // Read before anything is typed, so that shown holds the text the window opened with.
        shown = ItemTextOf(window, ids::kFolderEdit);
        label = ItemTextOf(window, ids::kLabel);
        // Null and "" are different cases: null leaves the shown text alone, "" empties the edit,
        // and OK must then confirm an empty text.
        if (c.typed != nullptr) SetItemTextOf(window, ids::kFolderEdit, c.typed);
        if (c.ending == Ending::Ok) testing::SaveScreenshot(window, "add-folder-window");
        switch (c.ending) {
          case Ending::Ok:
            Click(window, ids::kOk);
            break;
          case Ending::CancelButton:
            Click(window, ids::kCancel);
            break;
          case Ending::Escape:
            testing::PressKey(window, VK_ESCAPE);
            break;
          case Ending::CloseBox:
            testing::PressCloseBox(window);
            break;
          case Ending::Enter:
            testing::PressKey(window, VK_RETURN);
            break;
        }
      },
      [&] { result = ShowAddFolderWindow(owner.handle(), "c:\\"); });
  ASSERT_TRUE(outcome.found);
  EXPECT_TRUE(outcome.closed);
  EXPECT_EQ(shown, "c:\\");
  EXPECT_EQ(label,
            "Alle FMC-Dateien  dieses Ordners und aller Unterordner  zur Tabelle hinzufügen "
            "( C:\\FMC\\ ) :");
  EXPECT_EQ(result.confirmed, c.confirmed);
  // The text counts only when confirmed. With typed null, as in ShownTextByEnter, the "c:\" from
  // the start must come back.
  if (c.confirmed) {
    EXPECT_EQ(result.text, c.typed != nullptr ? c.typed : "c:\\");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddFolderWindowEndings,
    ::testing::Values(AddFolderCase{"TypedAndOk", "D:\\Aufträge\\Größe", Ending::Ok, true},
                      AddFolderCase{"ShownTextByEnter", nullptr, Ending::Enter, true},
                      AddFolderCase{"EmptiedAndOk", "", Ending::Ok, true},
                      AddFolderCase{"CancelButton", "D:\\x", Ending::CancelButton, false},
                      AddFolderCase{"Escape", "D:\\x", Ending::Escape, false},
                      AddFolderCase{"CloseBox", "D:\\x", Ending::CloseBox, false}),
    [](const auto& info) { return std::string(info.param.name); });

namespace fs_ids = folder_settings_ids;

// Whether each of the two folder edits accepts input, taken together at one moment.
struct Enabling {
  bool source;
  bool target;
};

Enabling EditsEnabled(HWND window) {
  return {IsWindowEnabled(GetDlgItem(window, fs_ids::kSourceFolderEdit)) != FALSE,
          IsWindowEnabled(GetDlgItem(window, fs_ids::kTargetFolderEdit)) != FALSE};
}

// item counts from 0 and is added to the first button's id, so the three mode buttons must keep
// consecutive ids.
bool Checked(HWND window, int item) {
  return SendMessageW(GetDlgItem(window, fs_ids::kFirstModeItem + item), BM_GETCHECK, 0, 0) ==
         BST_CHECKED;
}

class FolderSettingsShownMode : public ::testing::TestWithParam<int> {};

// What the controls show is copied out while the window is open, because they are gone once
// ShowFolderSettingsWindow returns, and compared afterwards. Escape ends the window, as the result
// is of no interest here.
TEST_P(FolderSettingsShownMode, SelectsTheItemAndEnablesTheEditsByTheRule) {
  const int mode = GetParam();
  OwnerWindow owner;
  Enabling enabling{};
  bool checked[3] = {};
  std::string source, target;
  DriveWhileShown(
      kFolderSettingsWindowClass,
      [&](HWND window) {
        enabling = EditsEnabled(window);
        for (int item = 0; item < 3; ++item) checked[item] = Checked(window, item);
        source = ItemTextOf(window, fs_ids::kSourceFolderEdit);
        target = ItemTextOf(window, fs_ids::kTargetFolderEdit);
        if (mode == 2) testing::SaveScreenshot(window, "folder-settings-window");
        testing::PressKey(window, VK_ESCAPE);
      },
      [&] {
        ShowFolderSettingsWindow(owner.handle(), {"C:\\CNC\\FMC", "C:\\CNC\\DXF", mode});
      });
  // The expected states come from FolderEditsEnabled itself, so this ties the window to the rule
  // without fixing the rule's values. The next test spells them out: mode 2 enables both edits,
  // mode 1 the target alone, mode 0 neither.
  const FolderEditEnabling rule = FolderEditsEnabled(mode);
  EXPECT_EQ(enabling.source, rule.source_folder);
  EXPECT_EQ(enabling.target, rule.target_folder);
  for (int item = 0; item < 3; ++item) EXPECT_EQ(checked[item], item == mode) << item;
  // Disabled edits show their texts all the same.
  EXPECT_EQ(source, "C:\\CNC\\FMC");
  EXPECT_EQ(target, "C:\\CNC\\DXF");
}

// -1 stands for no choice: no item equals it, so all three buttons must be unchecked.
INSTANTIATE_TEST_SUITE_P(Modes, FolderSettingsShownMode, ::testing::Values(-1, 0, 1, 2));

TEST(FolderSettingsWindow, ChoosingAnItemReappliesTheRuleAndSaveReturnsWhatIsShown) {
  OwnerWindow owner;
  std::vector<Enabling> seen;
  FolderSettingsResult result;
  DriveWhileShown(
      kFolderSettingsWindowClass,
      [&](HWND window) {
        // The window opens in mode 0, so starting with 2 makes every click a real change. The
        // texts are typed in mode 2, where both edits are enabled, and the round ends in mode 0,
        // where neither is.
        for (int item : {2, 1, 0}) {
          Click(window, fs_ids::kFirstModeItem + item);
          // Waits for the button to show as checked before the edits are looked at; read at once,
          // they could still be in the state of the mode before.
          testing::WaitUntil([&] { return Checked(window, item); });
          seen.push_back(EditsEnabled(window));
          if (item == 2) {
            SetItemTextOf(window, fs_ids::kSourceFolderEdit, "C:\\Quelle\\Größe");
            SetItemTextOf(window, fs_ids::kTargetFolderEdit, "C:\\Ziel");
          }
        }
        Click(window, fs_ids::kSave);
      },
      [&] {
        result = ShowFolderSettingsWindow(owner.handle(), {"", "", 0});
      });
  // Asserted because the lines below index into seen. Its entries follow the clicks, not the mode
  // numbers: seen[0] belongs to mode 2, seen[2] to mode 0.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0].source && seen[0].target);
  EXPECT_TRUE(!seen[1].source && seen[1].target);
  EXPECT_TRUE(!seen[2].source && !seen[2].target);
  EXPECT_TRUE(result.confirmed);
  // Texts typed while their edits were enabled survive the change to a mode that disables them.
  EXPECT_EQ(result.values.source_folder, "C:\\Quelle\\Größe");
  EXPECT_EQ(result.values.target_folder, "C:\\Ziel");
  EXPECT_EQ(result.values.mode_index, 0);
}

class FolderSettingsDismissed : public ::testing::TestWithParam<Ending> {};

// Save is the one way to confirm this window; the three endings here must all leave
// result.confirmed false.
TEST_P(FolderSettingsDismissed, IsNotConfirmed) {
  OwnerWindow owner;
  FolderSettingsResult result;
  // Set to true beforehand, so that the false expected at the end has to come from the window.
  result.confirmed = true;
  const auto outcome = DriveWhileShown(
      kFolderSettingsWindowClass,
      [&](HWND window) {
        // Moves the mode from 2 to 1 first, so that the window is dismissed with a change in it.
        Click(window, fs_ids::kFirstModeItem + 1);
        switch (GetParam()) {
          case Ending::CancelButton:
            Click(window, fs_ids::kCancel);
            break;
          case Ending::Escape:
            testing::PressKey(window, VK_ESCAPE);
            break;
          // Stands for CloseBox, the one remaining ending the suite passes.
          default:
            testing::PressCloseBox(window);
            break;
        }
      },
      [&] {
        result = ShowFolderSettingsWindow(owner.handle(), {"a", "b", 2});
      });
  EXPECT_TRUE(outcome.closed);
  EXPECT_FALSE(result.confirmed);
}

INSTANTIATE_TEST_SUITE_P(Endings, FolderSettingsDismissed,
                         ::testing::Values(Ending::CancelButton, Ending::Escape, Ending::CloseBox));

// The help box opens on top of the settings window, and the same function handles both: it reads
// and closes the box, then saves. The mode must still be the 1 it was opened with.
TEST(FolderSettingsWindow, HelpShowsTheExamplesAndLeavesTheWindowOpen) {
  OwnerWindow owner;
  std::string help_text;
  bool settings_open_after_help = false;
  FolderSettingsResult result;
  DriveWhileShown(
      kFolderSettingsWindowClass,
      [&](HWND window) {
        Click(window, fs_ids::kHelp);
        HWND box = testing::WaitForWindow(kMessageBoxClass);
        // Without a box settings_open_after_help stays false, so the test fails below.
        if (box == nullptr) return;
        help_text = ItemTextOf(box, text_box_ids::kText);
        testing::SaveScreenshot(box, "folder-settings-help");
        Click(box, text_box_ids::kFirstButton);
        // The settings window is looked at only when the box is really gone; before that, its
        // being open would not show that it outlived the box.
        testing::WaitUntil([&] { return !IsWindow(box); });
        settings_open_after_help = IsWindowVisible(window) != FALSE;
        Click(window, fs_ids::kSave);
      },
      [&] {
        result = ShowFolderSettingsWindow(owner.handle(), {"q", "z", 1});
      });
  EXPECT_EQ(help_text, FolderSettingsHelpText());
  EXPECT_TRUE(settings_open_after_help);
  EXPECT_TRUE(result.confirmed);
  EXPECT_EQ(result.values.mode_index, 1);
}

}  // namespace
}  // namespace korvane::win32
