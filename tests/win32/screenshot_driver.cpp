// Not a test: takes the pictures of the Win32 program that the README shows, as a user would see
// them, from a fresh temporary folder (scripts/windows-screenshots.sh runs it under Wine+Xvfb):
//
//   win32_screenshot_driver EXAMPLES_FOLDER OUTPUT_FOLDER
//
// windows-main-window.bmp  the main window after a batch run over the examples
// (The preview's own picture comes from scripts/windows-preview-screenshot.sh.)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "gui_driver.h"
#include "platform/wide_text.h"
#include "support/temp_folder.h"
#include "win32/main_window_ids.h"
#include "win32/program.h"

using namespace korvane;
using namespace korvane::testing;

namespace {

// Lets the windows draw themselves for a while.
void Settle(int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += 20) {
    PumpMessages();
    Sleep(20);
  }
}

// The window as the screen shows it, frame included, as a 24-bit BMP file.
bool SaveWindowPicture(HWND window, const std::filesystem::path& path) {
  RECT frame{};
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, picture);
  BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
  GdiFlush();
  const DWORD row_bytes = static_cast<DWORD>((width * 3 + 3) & ~3);
  const DWORD image_bytes = row_bytes * static_cast<DWORD>(height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  file.bfSize = file.bfOffBits + image_bytes;
  info.bmiHeader.biSizeImage = image_bytes;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
  out.write(static_cast<const char*>(bits), image_bytes);
  SelectObject(memory, old);
  DeleteObject(picture);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  const bool saved = static_cast<bool>(out);
  std::printf("%s %s\n", saved ? "wrote" : "could not write", path.string().c_str());
  return saved;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::vector<std::string> args = Utf8Arguments(argc, argv);
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: win32_screenshot_driver EXAMPLES_FOLDER OUTPUT_FOLDER\n");
    return 2;
  }
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  const std::filesystem::path examples = PathFromText(args[0]);
  const std::filesystem::path out = PathFromText(args[1]);
  TempFolder folder;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    if (entry.path().extension() != ".fmc") continue;
    std::filesystem::copy_file(entry.path(), folder.path() / entry.path().filename());
    files.push_back(TextFromPath(folder.path() / entry.path().filename()));
  }
  std::sort(files.begin(), files.end());

  win32::Program program({}, folder / "korvane.exe");
  program.Layer().SetOpenDialogHook([&files](const FileDialogRequest&) { return files; });
  program.Main().Show(SW_SHOWNORMAL);
  HWND main = program.Main().Handle();
  SendMessageW(main, WM_COMMAND, win32::MenuCommand(MenuItem::AddFiles), 0);
  SendMessageW(main, WM_COMMAND, win32::MenuCommand(MenuItem::Start), 0);
  Settle(1000);
  return SaveWindowPicture(main, out / "windows-main-window.bmp") ? 0 : 1;
}
