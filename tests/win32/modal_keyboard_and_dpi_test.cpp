// The modal windows' tab order, and their layout when they move to a monitor of another DPI.

#include <gtest/gtest.h>

#include <vector>

#include "win32/modal_window_ids.h"
#include "win32/modal_windows.h"
#include "window_driver.h"

namespace korvane::win32 {
namespace {

using testing::DriveWhileShown;
using testing::OwnerWindow;

// Opens real modal windows and drives them by keys, clicks and messages. Each test hands
// DriveWhileShown a window class, an action for the open window and a call that shows it. The
// action stores its readings in locals captured by reference and ends the window itself, by Escape
// or a button; the expectations are checked after that. The tab test runs once per TabCase row,
// while the DPI test measures one window's controls before and after WM_DPICHANGED.
struct TabCase {
  const char* name;
  const wchar_t* window_class;
  std::function<void(HWND)> show;
  // The control with the focus when the window opens, then after each Tab, back to the first.
  std::vector<int> focus_order;
};

class ModalWindowTabOrder : public ::testing::TestWithParam<TabCase> {};

TEST_P(ModalWindowTabOrder, TabVisitsTheControlsInLayoutOrderAndSkipsDisabledOnes) {
  const TabCase& c = GetParam();
  OwnerWindow owner;
  std::vector<int> seen;
  const auto outcome = DriveWhileShown(
      c.window_class,
      [&](HWND window) {
        // Step 0 records the focus as the window opened, without a key. ConfirmBox's three ids
        // thus take two Tabs: from the first button to the second and back.
        for (std::size_t step = 0; step < c.focus_order.size(); ++step) {
          if (step > 0) {
            HWND before = testing::FocusOf(window);
            testing::PressKey(window, VK_TAB);
            // A focus read before the Tab took effect would record the old control again.
            // Neighbouring ids in a focus_order must differ, since this waits for the focus to
            // move.
            testing::WaitUntil([&] { return testing::FocusOf(window) != before; });
          }
          seen.push_back(GetDlgCtrlID(testing::FocusOf(window)));
        }
        testing::PressKey(window, VK_ESCAPE);
      },
      [&] { c.show(owner.handle()); });
  ASSERT_TRUE(outcome.found);
  EXPECT_EQ(seen, c.focus_order);
}

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Windows, ModalWindowTabOrder,
    ::testing::Values(
        TabCase{"ConfirmBox",
                kConfirmBoxClass,
                [](HWND owner) { ShowConfirmBox(owner, "Frage?", ConfirmButtons::YesNo); },
                {text_box_ids::kFirstButton, text_box_ids::kSecondButton,
                 text_box_ids::kFirstButton}},
        TabCase{"OverwritePrompt",
                kOverwritePromptClass,
                [](HWND owner) { ShowOverwritePrompt(owner, "x"); },
                {overwrite_prompt_ids::kSkip, overwrite_prompt_ids::kCancel,
                 overwrite_prompt_ids::kOverwrite, overwrite_prompt_ids::kOverwriteAll,
                 overwrite_prompt_ids::kSkip}},
        TabCase{"AddFolder",
                kAddFolderWindowClass,
                [](HWND owner) { ShowAddFolderWindow(owner, "c:\\"); },
                {add_folder_ids::kFolderEdit, add_folder_ids::kOk, add_folder_ids::kCancel,
                 add_folder_ids::kFolderEdit}},
        TabCase{"FolderSettingsMirrorTree",
                kFolderSettingsWindowClass,
                [](HWND owner) {
                  // Mode 2 is the selected item, kFirstModeItem + 2. The other mode items are no
                  // tab stops, so the group takes one Tab.
                  ShowFolderSettingsWindow(owner, {"q", "z", 2});
                },
                {folder_settings_ids::kSourceFolderEdit, folder_settings_ids::kTargetFolderEdit,
                 folder_settings_ids::kFirstModeItem + 2, folder_settings_ids::kHelp,
                 folder_settings_ids::kCancel, folder_settings_ids::kSave,
                 folder_settings_ids::kSourceFolderEdit}},
        // With both edits disabled the window opens on the selected mode item.
        TabCase{"FolderSettingsBesideSource",
                kFolderSettingsWindowClass,
                [](HWND owner) {
                  // Mode 0 leaves four stops of the six above, so the fourth Tab is back on the
                  // mode item.
                  ShowFolderSettingsWindow(owner, {"q", "z", 0});
                },
                {folder_settings_ids::kFirstModeItem, folder_settings_ids::kHelp,
                 folder_settings_ids::kCancel, folder_settings_ids::kSave,
                 folder_settings_ids::kFirstModeItem}},
        TabCase{"Help",
                kHelpWindowClass,
                [](HWND owner) { ShowHelpWindow(owner, "Text"); },
                {help_window_ids::kOk, help_window_ids::kText, help_window_ids::kOk}},
        TabCase{"Options",
                kOptionsWindowClass,
                [](HWND owner) { ShowOptionsWindow(owner); },
                {options_window_ids::kOk, options_window_ids::kCancel, options_window_ids::kOk}}),
    [](const auto& info) { return std::string(info.param.name); });

// A control without a font of its own answers WM_GETFONT with null; GetObjectW then fills in
// nothing and the result is 0. A negative height is that of the characters, without internal
// leading.
int FontHeight(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
  return font.lfHeight;
}

SIZE SizeOf(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

TEST(ModalWindowDpi, MovedToA150PercentMonitorItsControlsAndFontsGrowByHalf) {
  namespace ids = info_window_ids;
  OwnerWindow owner;
  // These start at values the expectations reject, so the test fails if the action never runs.
  SIZE button_before{}, button_after{};
  int font_before = 0, font_after = 0, link_font_after = 0;
  bool link_underlined = false;
  DriveWhileShown(
      kInfoWindowClass,
      [&](HWND window) {
        HWND button = GetDlgItem(window, ids::kContinue);
        button_before = SizeOf(button);
        font_before = FontHeight(button);
        // The suggested rectangle is the window's present one, so growth of the controls can come
        // only from the DPI in the message, not from a larger window.
        RECT suggested{};
        GetWindowRect(window, &suggested);
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144),
                     reinterpret_cast<LPARAM>(&suggested));
        // SendMessageW returns once the window has handled the change, so no wait is needed. The
        // handle from before must still be valid, so the controls have to be resized, not created
        // anew.
        button_after = SizeOf(button);
        font_after = FontHeight(button);
        HWND link = GetDlgItem(window, ids::kMailLink);
        link_font_after = FontHeight(link);
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(link, WM_GETFONT, 0, 0)), sizeof(font),
                   &font);
        link_underlined = font.lfUnderline != 0;
        testing::Click(window, ids::kContinue);
      },
      [&] {
        ShowInfoWindow(owner.handle(), {"v", "d", "a", "m", "h"}, {}, {});
      });
  EXPECT_EQ(button_before.cx, 75);
  EXPECT_EQ(button_before.cy, 25);
  EXPECT_EQ(font_before, -11);
  // 144 / 96 is 1.5, with halves rounded away from zero: 75 gives 112.5 and so 113, 25 gives 37.5
  // and so 38, and the font's -11 gives -16.5 and so -17.
  EXPECT_EQ(button_after.cx, 113);
  EXPECT_EQ(button_after.cy, 38);
  EXPECT_EQ(font_after, -17);
  EXPECT_EQ(link_font_after, -17);
  EXPECT_TRUE(link_underlined);
}

}  // namespace
}  // namespace korvane::win32
