/*
 * Lets a test operate a modal window whose message loop blocks the test's own thread.
 * DriveWhileShown starts a second thread that polls for the window, runs the test's action on it
 * and waits for it to close, while the calling thread stays inside the call that shows it. Clicks,
 * keys and the close command are posted to the window's queue, so that loop handles them like real
 * input, whereas texts and sizes are read directly. The screenshot helper copies the window from
 * the screen into a BMP file.
 */
#include "window_driver.h"

#include <fstream>
#include <thread>
#include <vector>

#include "platform/wide_text.h"

namespace korvane::testing {
namespace {

// Limits each wait separately: a window that appears late and then stays open can use up this time
// twice before it is cancelled.
constexpr auto kPatience = std::chrono::seconds(5);
constexpr auto kPollStep = std::chrono::milliseconds(10);

struct Search {
  const wchar_t* window_class;
  HWND found;
};

// Returning TRUE goes on to the next window, FALSE ends the enumeration, so the first match wins.
// Hidden windows are passed over, because a dialog exists before it is shown.
BOOL CALLBACK Visit(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  wchar_t name[128] = {};
  GetClassNameW(window, name, 128);
  if (std::wstring(name) != search->window_class || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

// EnumWindows also returns FALSE when Visit stops it early, so its result says nothing here; found
// stays null if nothing matched.
HWND FindVisible(const wchar_t* window_class) {
  Search search{window_class, nullptr};
  EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

OwnerWindow::OwnerWindow() {
  window_ = CreateWindowExW(0, L"STATIC", L"Besitzer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                            200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Windows lets only the creating thread destroy a window, so the object has to end on the thread
// that made it.
OwnerWindow::~OwnerWindow() { DestroyWindow(window_); }

// The condition is tested before the first sleep, so one that already holds costs no delay. It
// runs on the caller's thread.
bool WaitUntil(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

HWND WaitForWindow(const wchar_t* window_class) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindVisible(window_class)) != nullptr; });
  return found;
}

DriveOutcome DriveWhileShown(const wchar_t* window_class, const std::function<void(HWND)>& action,
                             const std::function<void()>& show) {
  DriveOutcome outcome;
  // Has to start before show, which returns only once the window is gone. Both threads share
  // outcome without a lock: it is read only after the join.
  std::thread driver([&] {
    HWND window = WaitForWindow(window_class);
    if (window == nullptr) return;
    outcome.found = true;
    action(window);
    // Recorded before the loop below, so a window that needed IDCANCEL still counts as not closed.
    outcome.closed = WaitUntil([&] { return !IsWindow(window); });
    // Until the window goes, show does not return and the join is never reached, hence the
    // repeated posts.
    while (IsWindow(window)) {
      PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  show();
  driver.join();
  return outcome;
}

std::string TextOf(HWND window) {
  // One more than the length, for the terminator; the resize then cuts to the count really copied.
  // "OK" needs 3 characters and ends with 2.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Utf8FromWide(text);
}

std::string ItemTextOf(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }

void SetItemTextOf(HWND dialog, int id, const std::string& text) {
  SetWindowTextW(GetDlgItem(dialog, id), WideFromUtf8(text).c_str());
}

void Click(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// GetFocus would see only the calling thread's own focus, so the dialog's thread is asked instead.
// If the query fails, the result stays null.
HWND FocusOf(HWND dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
  return info.hwndFocus;
}

void PressKey(HWND dialog, WPARAM virtual_key) {
  // Keys go to the focused control, or to the dialog itself if nothing has the focus. They are
  // posted because a sent message would bypass the message loop, where dialog keys such as Enter
  // and Escape are handled.
  HWND target = FocusOf(dialog) != nullptr ? FocusOf(dialog) : dialog;
  PostMessageW(target, WM_KEYDOWN, virtual_key, 1);
  PostMessageW(target, WM_KEYUP, virtual_key, static_cast<LPARAM>(0xC0000001));
}

void TypeCharacter(HWND dialog, wchar_t character) {
  HWND target = FocusOf(dialog) != nullptr ? FocusOf(dialog) : dialog;
  PostMessageW(target, WM_CHAR, character, 1);
}

void PressCloseBox(HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }

SIZE ClientSizeOf(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return SIZE{client.right, client.bottom};
}

void SaveScreenshot(HWND window, const std::string& name) {
  const char* folder = std::getenv("KORVANE_SCREENSHOT_DIR");
  if (folder == nullptr || *folder == '\0') return;
  // The picture is copied from the screen, so the window has to be painted and given time to
  // appear there first.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  RECT frame{};
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // BMP rows are padded to a multiple of 4 bytes: a width of 301 gives 903 bytes, rounded up to
  // 904.
  const int row = ((width * 3) + 3) & ~3;
  std::vector<char> pixels(static_cast<std::size_t>(row) * static_cast<std::size_t>(height));
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
            reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(header);
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream out(std::string(folder) + "\\" + name + ".bmp", std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&header), sizeof(header));
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}

}  // namespace korvane::testing
