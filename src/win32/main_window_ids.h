#pragma once

// The main window's window class, child control IDs and menu command IDs, shared with the GUI
// tests that drive the program through window messages.

#include "desktop/window_layer.h"

namespace korvane::win32 {

inline constexpr wchar_t kMainWindowClass[] = L"KorvaneMainWindow";

// Child controls of the main window, by role.
enum ControlId : int {
  kAddPictureId = 101,
  kConvertPictureId = 102,
  kStopPictureId = 103,
  kProgressBarId = 104,
  kProgressCounterId = 105,
  kTimeLeftId = 106,
  kJobGridId = 110,
  kSourcePaneId = 111,
  kCommandPaneId = 112,
  kMessagesPaneId = 113,
};

// A menu item's command ID: its place in MenuItem, counted from here. Menus that open a submenu
// and separators have IDs too, so that every item can be found by command.
inline constexpr int kFirstMenuCommand = 1000;

constexpr int MenuCommand(MenuItem item) { return kFirstMenuCommand + static_cast<int>(item); }

}  // namespace korvane::win32
