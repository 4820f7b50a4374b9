/*
 * Builds the program's long-lived objects in the order they depend on each other, and pumps the
 * messages that drive them.
 */
#include "program.h"

#include <windows.h>

#include "platform/wide_text.h"

namespace korvane::win32 {
namespace {

std::string WorkingFolder() {
  // With no buffer the size includes the terminating null, the second call's result does not:
  // "C:\Work" gives 8, then 7, and resize drops the spare character.
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring folder(size, L'\0');
  folder.resize(GetCurrentDirectoryW(size, folder.data()));
  return Utf8FromWide(folder);
}

}  // namespace

// engine_ takes *fs_, so fs_ must stay declared before it; main_window_, declared last, is
// destroyed first, while what it refers to still exists.
Program::Program(const std::vector<std::string>& args, const std::string& program_path)
    : fs_(MakeNativeFileSystem()), clock_(MakeSystemClock()), engine_(*fs_) {
  main_window_ = std::make_unique<MainWindow>(layer_, *fs_, *clock_, engine_, args, program_path);
  // Relative paths on the command line mean the folder the program was started in.
  main_window_->Logic().SetWorkingFolder(WorkingFolder());
}

int RunMessageLoop() {
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace korvane::win32
