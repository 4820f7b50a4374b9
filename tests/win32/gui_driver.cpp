/*
 * Drives the program's windows by messages and reads back what they show: texts of controls, list
 * cells and tooltips, and the pixels of a client area. Windows are looked up among those of the
 * calling thread, so the helpers belong on the thread that runs the windows. Input is mostly sent
 * and thus handled on return, but a drop is posted and needs PumpMessages after it. Modal windows
 * would block such a caller, so ModalAnswerer keeps a queue of find and act pairs and works it
 * from a timer that the modal window's own loop delivers.
 */
#include "gui_driver.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>

#include "platform/wide_text.h"

namespace korvane::testing {
namespace {

constexpr wchar_t kAnswererClass[] = L"KorvaneTestAnswerer";
constexpr UINT_PTR kTimerId = 1;

// A null window_class accepts any class and a null except leaves no window out. found stays null
// when nothing matches.
struct ThreadWindowSearch {
  const wchar_t* window_class;
  HWND except;
  HWND found;
};

// TRUE goes on to the next window and FALSE ends the enumeration, so the first match is the one
// kept. Hidden windows are passed over.
BOOL CALLBACK MatchWindow(HWND window, LPARAM search_address) {
  auto& search = *reinterpret_cast<ThreadWindowSearch*>(search_address);
  if (window == search.except || !IsWindowVisible(window)) return TRUE;
  if (search.window_class != nullptr) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    if (std::wcscmp(name, search.window_class) != 0) return TRUE;
  }
  search.found = window;
  return FALSE;
}

}  // namespace

// Runs until the queue is empty, including messages posted meanwhile, and does not wait for more.
// WM_QUIT is taken off like any other message and does not end the loop.
void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::string WindowTextUtf8(HWND window) {
  // One character more for the ending zero that GetWindowTextW writes. The resize then cuts the
  // text to the count really copied, as the length asked for beforehand may be too large.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Utf8FromWide(text);
}

// Row and column count from 0. The buffer starts zeroed, so a cell that gives nothing reads as an
// empty text; longer texts are cut at 4095 characters.
std::string ListCellText(HWND list, int row, int column) {
  wchar_t buffer[4096] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = 4096;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return Utf8FromWide(buffer);
}

std::string ListColumnTitle(HWND list, int column) {
  wchar_t buffer[256] = {};
  LVCOLUMNW info{};
  info.mask = LVCF_TEXT;
  info.pszText = buffer;
  info.cchTextMax = 256;
  SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
  return Utf8FromWide(buffer);
}

std::string MenuItemCaption(HMENU menu, int position) {
  wchar_t buffer[256] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), buffer, 256, MF_BYPOSITION);
  return Utf8FromWide(buffer);
}

void SendKey(HWND control, UINT virtual_key) {
  const UINT scan = MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC);
  // Bits 0 to 15 hold the repeat count 1, bits 16 to 23 the scan code; the release also sets bit
  // 30, key was down, and bit 31, key goes up. For the space bar with scan code 0x39 that is
  // 0x00390001 and then 0xC0390001. Sent directly, the key does not pass TranslateMessage, so no
  // WM_CHAR follows from there.
  SendMessageW(control, WM_KEYDOWN, virtual_key, 1 | (static_cast<LPARAM>(scan) << 16));
  SendMessageW(control, WM_KEYUP, virtual_key,
               1 | (static_cast<LPARAM>(scan) << 16) | (1LL << 30) | (1LL << 31));
}

// DROPFILES followed by the wide paths, each ended by a zero, and one zero more at the end.
void PostDrop(HWND window, const std::vector<std::string>& paths) {
  std::wstring names;
  for (const std::string& path : paths) {
    names += WideFromUtf8(path);
    names += L'\0';
  }
  names += L'\0';
  const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  // GHND gives movable, zeroed memory, so the fields not set below are zero. The path "C:\a" needs
  // 4 characters and two zeros, 12 bytes after the structure.
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
              names.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  // The memory goes with the message: the receiver frees it with DragFinish, so it must not be
  // freed here.
  PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

HWND FindThreadWindow(const wchar_t* window_class, HWND except) {
  ThreadWindowSearch search{window_class, except, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), &MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindOtherThreadWindow(HWND main_window) { return FindThreadWindow(nullptr, main_window); }

namespace {

struct TooltipSearch {
  HWND tool;
  HWND found;
};

// Unlike MatchWindow this takes hidden windows too, since a tooltip is hidden most of the time. A
// tool's uId is a window handle only when TTF_IDISHWND is set, so the flag is checked before the
// comparison.
BOOL CALLBACK MatchTooltip(HWND window, LPARAM search_address) {
  auto& search = *reinterpret_cast<TooltipSearch*>(search_address);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (std::wcscmp(name, TOOLTIPS_CLASSW) != 0) return TRUE;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  const auto count = static_cast<int>(SendMessageW(window, TTM_GETTOOLCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (SendMessageW(window, TTM_ENUMTOOLSW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&tool)) &&
        (tool.uFlags & TTF_IDISHWND) != 0 && reinterpret_cast<HWND>(tool.uId) == search.tool) {
      search.found = window;
      return FALSE;
    }
  }
  return TRUE;
}

}  // namespace

HWND GridTooltip(HWND tool) {
  TooltipSearch search{tool, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), &MatchTooltip, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string TooltipText(HWND tooltip, HWND tool) {
  wchar_t buffer[4096] = {};
  TTTOOLINFOW info{};
  info.cbSize = sizeof(info);
  // The control finds a tool by hwnd and uId together, so the tool must have been added with its
  // parent as hwnd.
  info.hwnd = GetParent(tool);
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  info.uFlags = TTF_IDISHWND;
  info.lpszText = buffer;
  SendMessageW(tooltip, TTM_GETTEXTW, 4096, reinterpret_cast<LPARAM>(&info));
  return Utf8FromWide(info.lpszText != nullptr ? info.lpszText : buffer);
}

namespace {

// The client area's pixels as 0xRRGGBB, row by row from the top.
std::vector<unsigned> ClientPixels(HWND window, int& width, int& height) {
  RECT client{};
  GetClientRect(window, &client);
  width = client.right;
  height = client.bottom;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height puts the top row first. At 32 bits a pixel the rows have no padding, so
  // pixel x, y is at y * width + x.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // The window paints into the bitmap itself, so the result does not depend on what covers it on
  // the screen.
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  // GDI may still hold drawing calls back; they must be finished before the bits are read
  // directly.
  GdiFlush();
  const auto* first = static_cast<const unsigned*>(bits);
  // Copied now, because the bits go with the bitmap. The old bitmap is selected back first, as one
  // still selected into a DC cannot be deleted.
  std::vector<unsigned> pixels(first, first + static_cast<std::size_t>(width) *
                                                  static_cast<std::size_t>(height));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  // The top byte has no defined value in this format and would spoil comparisons with 0xRRGGBB.
  for (unsigned& pixel : pixels) pixel &= 0xFFFFFF;
  return pixels;
}

}  // namespace

// colour is 0xRRGGBB, the reverse of a COLORREF: red is 0xFF0000 here.
int PixelsOfColour(HWND window, unsigned colour) {
  int width = 0, height = 0;
  int count = 0;
  for (unsigned pixel : ClientPixels(window, width, height)) count += pixel == colour ? 1 : 0;
  return count;
}

// right and bottom are the last drawn pixels themselves, not one past them as usual in a RECT: a
// single pixel at 5, 7 gives 5, 7, 5, 7. With nothing drawn, right and bottom stay -1.
RECT DrawnBox(HWND window, unsigned background) {
  int width = 0, height = 0;
  const std::vector<unsigned> pixels = ClientPixels(window, width, height);
  RECT box{width, height, -1, -1};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (pixels[static_cast<std::size_t>(y * width + x)] == background) continue;
      box.left = std::min<LONG>(box.left, x);
      box.right = std::max<LONG>(box.right, x);
      box.top = std::min<LONG>(box.top, y);
      box.bottom = std::max<LONG>(box.bottom, y);
    }
  }
  return box;
}

void DoubleClick(HWND window, POINT point) {
  const LPARAM at = MAKELPARAM(point.x, point.y);
  SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(window, WM_LBUTTONUP, 0, at);
}

// ---------------------------------------------------------------- answerer

ModalAnswerer::ModalAnswerer() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = &ModalAnswerer::Procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kAnswererClass;
  // From the second answerer on the class already exists; the call then fails and the first
  // registration serves.
  RegisterClassW(&window_class);
  timer_window_ = CreateWindowExW(0, kAnswererClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
  // The window holds this object's address, so the object must stay where it is while the timer
  // runs. It is stored before SetTimer, so the first tick finds it.
  SetWindowLongPtrW(timer_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetTimer(timer_window_, kTimerId, 20, nullptr);
}

ModalAnswerer::~ModalAnswerer() {
  KillTimer(timer_window_, kTimerId);
  DestroyWindow(timer_window_);
}

void ModalAnswerer::Then(Find find, Act act) {
  steps_.push_back({std::move(find), std::move(act)});
}

LRESULT CALLBACK ModalAnswerer::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER) {
    auto* self = reinterpret_cast<ModalAnswerer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) self->Tick();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Looks for the front step's window alone; a later step waits even if its window is already open.
// A tick that finds nothing leaves the queue as it is.
void ModalAnswerer::Tick() {
  if (steps_.empty()) return;
  HWND found = steps_.front().find();
  if (found == nullptr) return;
  // Taken off first: the action may open the next window, whose loop ticks again.
  Step step = std::move(steps_.front());
  steps_.pop_front();
  // step is a local, so it stays whole while ticks nested in the action take further steps off the
  // queue.
  step.act(found);
}

}  // namespace korvane::testing
