#pragma once

// The main window's modal windows and boxes, one function each: it shows the window owned by
// owner, runs it until it closes and returns what the user chose. Texts are the program's UTF-8;
// every window shows its German captions whatever the language of the Windows it runs on.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "desktop/window_layer.h"

namespace korvane::win32 {

// The confirmation box titled "Bestätigen": true for the first button ("OK" or "&Ja"); closing
// the box counts as the second.
bool ShowConfirmBox(HWND owner, const std::string& text, ConfirmButtons buttons);
// A plain message box with an "OK" button.
void ShowMessageBox(HWND owner, const std::string& text);
// The overwrite prompt: it closes only with one of its four answers.
OverwriteAnswer ShowOverwritePrompt(HWND owner, const std::string& text);

AddFolderResult ShowAddFolderWindow(HWND owner, const std::string& initial_text);
FolderSettingsResult ShowFolderSettingsWindow(HWND owner, const FolderSettingsValues& initial);
void ShowHelpWindow(HWND owner, const std::string& text);
// The info window with its labels; a click on the mail or home-page link runs the handler.
void ShowInfoWindow(HWND owner, const InfoLabelTexts& labels,
                    const std::function<void()>& open_mail, const std::function<void()>& open_home);
void ShowOptionsWindow(HWND owner);

// The system's file dialogs. folder is the folder the dialog opens in, and afterwards the one
// the user chose from. An empty result means the user cancelled.
std::vector<std::string> ShowOpenFileDialog(HWND owner, const FileDialogRequest& request,
                                            std::string& folder);
std::string ShowSaveFileDialog(HWND owner, const FileDialogRequest& request, std::string& folder);

}  // namespace korvane::win32
