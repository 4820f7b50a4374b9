#pragma once

// The main window's menu bar with every item, German captions and their Alt letters. Items the
// program hides (the DXF submenu and "Optionen") are not put into the menu: a Win32 menu has no
// hidden items.

#include <windows.h>

#include "desktop/window_layer.h"

namespace korvane::win32 {

// A new menu bar; the window it is set on owns it.
HMENU BuildMainMenu();

// Enables or disables the item; a menu of the menu bar is found by its place there, every other
// item by its command. Items not in the menu are left alone.
void EnableMainMenuItem(HWND window, MenuItem item, bool enabled);

// The item whose command ID this is, for the items a click can run; false for any other ID.
bool MenuItemFromCommand(int command, MenuItem& item);

}  // namespace korvane::win32
