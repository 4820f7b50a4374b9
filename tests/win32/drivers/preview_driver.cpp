// Opens the preview of a DXF file as the Windows program does, for the README's screenshot
// (run under Wine and Xvfb; scripts/windows-preview-screenshot.sh):
//   win32_preview_driver PATH [HOLD_MS]
// It prints the window's place on the screen as WIDTHxHEIGHT+X+Y, for cutting it out of a
// screenshot, and runs until the window is closed, or HOLD_MS milliseconds at most.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/wide_text.h"
#include "win32/preview/preview_window.h"
#include "win32/preview/preview_window_ids.h"

int wmain(int argc, wchar_t** argv) {
  const std::vector<std::string> arguments = korvane::Utf8Arguments(argc, argv);
  if (arguments.empty()) return 2;
  ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  // A hidden owner, as the main window owns the preview in the program.
  HWND owner = ::CreateWindowExW(0, L"STATIC", L"Korvane", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                 nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  korvane::win32::OpenPreviewWindow(owner, arguments[0]);
  HWND preview = ::FindWindowExW(nullptr, nullptr, korvane::win32::kPreviewWindowClass, nullptr);
  if (preview == nullptr) return 1;
  RECT place{};
  ::GetWindowRect(preview, &place);
  std::printf("%ldx%ld+%ld+%ld\n", place.right - place.left, place.bottom - place.top, place.left,
              place.top);
  std::fflush(stdout);
  const UINT hold = arguments.size() > 1 ? static_cast<UINT>(std::stoul(arguments[1])) : 0;
  if (hold > 0) ::SetTimer(nullptr, 0, hold, nullptr);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && message.hwnd == nullptr) break;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
    // The preview closed: nothing left to show.
    if (::FindWindowExW(nullptr, nullptr, korvane::win32::kPreviewWindowClass, nullptr) ==
        nullptr) {
      break;
    }
  }
  ::DestroyWindow(owner);
  return 0;
}
