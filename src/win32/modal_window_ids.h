#pragma once

// What a test needs to find the modal windows and boxes and to drive them through window
// messages: the window class of each (FindWindowW(class, nullptr)) and the control IDs of its
// buttons and edits (GetDlgItem). Buttons answer to BM_CLICK; IDCANCEL is what Escape sends.

#include <windows.h>

namespace korvane::win32 {

inline constexpr const wchar_t* kConfirmBoxClass = L"KorvaneConfirmBox";
inline constexpr const wchar_t* kMessageBoxClass = L"KorvaneMessageBox";
inline constexpr const wchar_t* kOverwritePromptClass = L"KorvaneOverwritePrompt";
inline constexpr const wchar_t* kAddFolderWindowClass = L"KorvaneAddFolderWindow";
inline constexpr const wchar_t* kFolderSettingsWindowClass = L"KorvaneFolderSettingsWindow";
inline constexpr const wchar_t* kHelpWindowClass = L"KorvaneHelpWindow";
inline constexpr const wchar_t* kInfoWindowClass = L"KorvaneInfoWindow";
inline constexpr const wchar_t* kOptionsWindowClass = L"KorvaneOptionsWindow";

// The confirmation box and the plain message box.
namespace text_box_ids {
inline constexpr int kText = 100;
inline constexpr int kFirstButton = IDOK;       // "OK" or "&Ja"; the message box's only button
inline constexpr int kSecondButton = IDCANCEL;  // "Abbrechen" or "&Nein"
}  // namespace text_box_ids

namespace overwrite_prompt_ids {
inline constexpr int kMessage = 100;
inline constexpr int kOverwrite = 101;
inline constexpr int kOverwriteAll = 102;
inline constexpr int kSkip = 103;
inline constexpr int kCancel = IDCANCEL;
}  // namespace overwrite_prompt_ids

namespace add_folder_ids {
inline constexpr int kLabel = 100;
inline constexpr int kFolderEdit = 101;
inline constexpr int kOk = 102;
inline constexpr int kCancel = IDCANCEL;
}  // namespace add_folder_ids

namespace folder_settings_ids {
inline constexpr int kSourceFolderLabel = 100;
inline constexpr int kSourceFolderEdit = 101;
inline constexpr int kTargetFolderLabel = 102;
inline constexpr int kTargetFolderEdit = 103;
inline constexpr int kModeGroup = 104;
// The three mode items are kFirstModeItem + 0, 1, 2.
inline constexpr int kFirstModeItem = 110;
inline constexpr int kHelp = 120;
inline constexpr int kSave = 121;
inline constexpr int kCancel = IDCANCEL;
}  // namespace folder_settings_ids

namespace help_window_ids {
inline constexpr int kText = 100;
inline constexpr int kOk = IDOK;
}  // namespace help_window_ids

namespace info_window_ids {
inline constexpr int kPicture = 100;
inline constexpr int kVersion = 101;
inline constexpr int kDate = 102;
inline constexpr int kAuthor = 103;
inline constexpr int kMailLink = 104;
inline constexpr int kHomeLink = 105;
inline constexpr int kContinue = IDOK;
}  // namespace info_window_ids

namespace options_window_ids {
inline constexpr int kSourceDataGroup = 100;
inline constexpr int kSourceWindowsGroup = 101;
inline constexpr int kFirstSourceWindowsItem = 110;  // + 0, 1, 2
inline constexpr int kSourceElementsGroup = 102;
inline constexpr int kFirstSourceElementsItem = 120;  // + 0, 1, 2
inline constexpr int kKeepLayers = 103;
inline constexpr int kColoursGroup = 104;
inline constexpr int kGenerateColours = 105;
inline constexpr int kCamColourLabel = 106;
inline constexpr int kCamColourEdit = 107;
inline constexpr int kOk = 130;
inline constexpr int kCancel = IDCANCEL;
}  // namespace options_window_ids

}  // namespace korvane::win32
