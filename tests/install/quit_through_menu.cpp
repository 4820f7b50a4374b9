// Usage: quit_through_menu.exe SECONDS [GRID_ROWS]
// Waits up to SECONDS for the desktop program's main window (and, with GRID_ROWS, until its job
// grid has that many rows, the empty last one included) and chooses its menu command "Beenden"
// as a click would: a WM_COMMAND with the command's identifier. A confirmation box that asks
// before an unsaved job table is given up is answered with its first button. The identifiers
// come from the windows' published IDs, since Wine cannot read the menu of another process.
// Exit status 0 once the main window has gone, 1 when the window or the rows did not appear or
// the window did not go in time, 2 on a usage error.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/wide_text.h"
#include "win32/main_window_ids.h"
#include "win32/modal_window_ids.h"

namespace {

// Tells what is there when the main window was not found.
BOOL CALLBACK PrintWindow(HWND window, LPARAM) {
  wchar_t caption[512] = {};
  wchar_t window_class[256] = {};
  ::GetWindowTextW(window, caption, static_cast<int>(std::size(caption)));
  ::GetClassNameW(window, window_class, static_cast<int>(std::size(window_class)));
  std::printf("  window \"%s\" of class %s%s\n", korvane::Utf8FromWide(caption).c_str(),
              korvane::Utf8FromWide(window_class).c_str(),
              ::IsWindowVisible(window) ? "" : " (hidden)");
  return TRUE;
}

// Waits for the main window to go, answering a confirmation box on the way.
bool AwaitEnd(HWND window, std::chrono::steady_clock::time_point deadline) {
  while (::IsWindow(window)) {
    if (const HWND box = ::FindWindowW(korvane::win32::kConfirmBoxClass, nullptr)) {
      wchar_t text[1024] = {};
      ::GetDlgItemTextW(box, korvane::win32::text_box_ids::kText, text,
                        static_cast<int>(std::size(text)));
      std::printf("answered the confirmation \"%s\" with its first button\n",
                  korvane::Utf8FromWide(text).c_str());
      ::PostMessageW(::GetDlgItem(box, korvane::win32::text_box_ids::kFirstButton), BM_CLICK, 0, 0);
      while (::IsWindow(box) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    if (std::chrono::steady_clock::now() > deadline) {
      std::puts("the main window is still there");
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 && argc != 3) {
    std::fputs("usage: quit_through_menu SECONDS [GRID_ROWS]\n", stderr);
    return 2;
  }
  const int wanted_rows = argc == 3 ? _wtoi(argv[2]) : -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(_wtoi(argv[1]));
  HWND window = nullptr;
  while (!(window = ::FindWindowW(korvane::win32::kMainWindowClass, nullptr)) ||
         !::IsWindowVisible(window)) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::puts("no visible main window; the top-level windows:");
      ::EnumWindows(PrintWindow, 0);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The start arguments arrive in the grid after the window is shown.
  const HWND grid = ::GetDlgItem(window, korvane::win32::kJobGridId);
  int rows = grid ? ListView_GetItemCount(grid) : -1;
  while (wanted_rows >= 0 && rows != wanted_rows) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::printf("the job grid shows %d rows, not %d\n", rows, wanted_rows);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    rows = grid ? ListView_GetItemCount(grid) : -1;
  }
  wchar_t caption[512] = {};
  ::GetWindowTextW(window, caption, static_cast<int>(std::size(caption)));
  const int command = korvane::win32::MenuCommand(korvane::MenuItem::Quit);
  ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  std::printf("chose \"Beenden\" (command %d) in \"%s\", its job grid showing %d rows\n", command,
              korvane::Utf8FromWide(caption).c_str(), rows);
  return AwaitEnd(window, std::chrono::steady_clock::now() + std::chrono::seconds(30)) ? 0 : 1;
}
