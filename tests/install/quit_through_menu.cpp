// Usage: quit_through_menu.exe SECONDS
// Waits up to SECONDS for the desktop program's main window and chooses its menu command
// "Beenden" as a click would: a WM_COMMAND with the command's identifier. The identifier comes
// from the window's published IDs, since Wine cannot read the menu of another process. Exit
// status 0 once the command is posted, 1 when no main window appeared in time, 2 on a usage
// error.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/wide_text.h"
#include "win32/main_window_ids.h"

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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: quit_through_menu SECONDS\n", stderr);
    return 2;
  }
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
  wchar_t caption[512] = {};
  ::GetWindowTextW(window, caption, static_cast<int>(std::size(caption)));
  const int command = korvane::win32::MenuCommand(korvane::MenuItem::Quit);
  ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  std::printf("chose \"Beenden\" (command %d) in \"%s\"\n", command,
              korvane::Utf8FromWide(caption).c_str());
  return 0;
}
