#include "modal_dialog.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/wide_text.h"
#include "win32/control_text.h"

namespace korvane::win32 {
namespace {

constexpr int kFontPixels = 11;

// Each window has a class of its own, so that a test finds it by class; the dialog manager's
// procedure does the class's work.
void RegisterDialogClass(const wchar_t* name) {
  WNDCLASSEXW window_class{};
  if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &window_class)) return;
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = DefDlgProcW;
  window_class.cbWndExtra = DLGWINDOWEXTRA;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = name;
  RegisterClassExW(&window_class);
}

void AppendText(std::vector<WORD>& words, const std::wstring& text) {
  for (wchar_t c : text) words.push_back(static_cast<WORD>(c));
  words.push_back(0);
}

// A template with no controls: the size is set in pixels once the window exists.
std::vector<WORD> EmptyTemplate(const DialogLook& look) {
  DLGTEMPLATE head{};
  head.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | (look.close_box ? WS_SYSMENU : 0);
  head.dwExtendedStyle = look.tool_window ? WS_EX_TOOLWINDOW : WS_EX_DLGMODALFRAME;
  std::vector<WORD> words(sizeof(head) / sizeof(WORD));
  std::memcpy(words.data(), &head, sizeof(head));
  words.push_back(0);  // no menu
  AppendText(words, look.window_class);
  AppendText(words, WideFromUtf8(look.caption));
  return words;
}

UINT DpiOf(HWND window) {
  const UINT dpi = window != nullptr ? GetDpiForWindow(window) : 0;
  return dpi != 0 ? dpi : 96;
}

HFONT MakeFont(const wchar_t* face, UINT dpi, bool underline) {
  return CreateFontW(-MulDiv(kFontPixels, static_cast<int>(dpi), 96), 0, 0, 0, FW_NORMAL, FALSE,
                     underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

}  // namespace

ModalDialog::ModalDialog(DialogLook look) : look_(std::move(look)) {
  RegisterDialogClass(look_.window_class);
}

ModalDialog::~ModalDialog() {
  if (font_ != nullptr) DeleteObject(font_);
  if (underlined_font_ != nullptr) DeleteObject(underlined_font_);
}

void ModalDialog::Run(HWND owner) {
  owner_ = owner;
  // The template must lie on a DWORD boundary, which a vector of WORDs does not promise.
  const std::vector<WORD> words = EmptyTemplate(look_);
  std::vector<DWORD> aligned((words.size() + 1) / 2);
  std::memcpy(aligned.data(), words.data(), words.size() * sizeof(WORD));
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                          reinterpret_cast<const DLGTEMPLATE*>(aligned.data()), owner, Procedure,
                          reinterpret_cast<LPARAM>(this));
  window_ = nullptr;
}

void ModalDialog::End() { EndDialog(window_, 0); }

INT_PTR CALLBACK ModalDialog::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    auto* dialog = reinterpret_cast<ModalDialog*>(lparam);
    dialog->Initialise(window);
    HWND focus = dialog->CreateControls();
    dialog->PlaceCentred();
    if (focus == nullptr) return TRUE;
    SetFocus(focus);
    return FALSE;
  }
  auto* dialog = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  return dialog != nullptr ? dialog->Handle(message, wparam, lparam) : FALSE;
}

INT_PTR ModalDialog::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_CLOSE:
      // Unhandled, the dialog manager turns the close box into IDCANCEL.
      return IgnoresClose() ? TRUE : FALSE;
    case WM_CTLCOLORDLG:
      return reinterpret_cast<INT_PTR>(BackgroundBrush());
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      return reinterpret_cast<INT_PTR>(
          ControlColours(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    case WM_DPICHANGED:
      Rescale(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return TRUE;
    case WM_SETCURSOR:
      if (!SetPointer(reinterpret_cast<HWND>(wparam))) return FALSE;
      SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
      return TRUE;
    default:
      return FALSE;
  }
}

void ModalDialog::Initialise(HWND window) {
  window_ = window;
  dpi_ = DpiOf(owner_ != nullptr ? owner_ : window);
  font_ = MakeFont(look_.font_face, dpi_, false);
}

void ModalDialog::PlaceCentred() {
  // The frame's size is what the window has beyond its client area, whatever the style.
  RECT frame{};
  RECT client{};
  GetWindowRect(window_, &frame);
  GetClientRect(window_, &client);
  const int width = (frame.right - frame.left) - client.right + Scale(look_.client_width);
  const int height = (frame.bottom - frame.top) - client.bottom + Scale(look_.client_height);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(owner_ != nullptr ? owner_ : window_, MONITOR_DEFAULTTOPRIMARY),
                  &monitor);
  const RECT& area = monitor.rcWork;
  const int left = area.left + ((area.right - area.left) - width) / 2;
  const int top = area.top + ((area.bottom - area.top) - height) / 2;
  SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ModalDialog::Rescale(UINT dpi, const RECT& suggested) {
  if (dpi == 0 || dpi == dpi_) return;
  HFONT old_font = font_;
  HFONT old_underlined = underlined_font_;
  dpi_ = dpi;
  font_ = MakeFont(look_.font_face, dpi_, false);
  underlined_font_ = old_underlined != nullptr ? MakeFont(look_.font_face, dpi_, true) : nullptr;
  for (const auto& [control, box] : placed_) {
    const auto used = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    HFONT font = used == old_underlined && used != nullptr ? underlined_font_ : font_;
    SetWindowPos(control, nullptr, Scale(box.left), Scale(box.top), Scale(box.width),
                 Scale(box.height), SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  DeleteObject(old_font);
  if (old_underlined != nullptr) DeleteObject(old_underlined);
  // The system's suggestion keeps the client area in proportion, frame included.
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND ModalDialog::AddControl(const wchar_t* control_class, const std::string& text, int id,
                             DWORD style, Box box, DWORD ex_style) {
  HWND control = CreateWindowExW(ex_style, control_class, WideFromUtf8(text).c_str(),
                                 WS_CHILD | WS_VISIBLE | style, Scale(box.left), Scale(box.top),
                                 Scale(box.width), Scale(box.height), window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  placed_.emplace_back(control, box);
  return control;
}

HWND ModalDialog::AddButton(const std::string& text, int id, Box box, bool default_button) {
  HWND button = AddControl(L"BUTTON", text, id,
                           WS_TABSTOP | (default_button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), box);
  if (default_button) SendMessageW(window_, DM_SETDEFID, static_cast<WPARAM>(id), 0);
  return button;
}

HWND ModalDialog::AddLabel(const std::string& text, int id, Box box, DWORD style) {
  return AddControl(L"STATIC", text, id, SS_NOPREFIX | style, box);
}

HWND ModalDialog::AddGroup(const std::string& caption, int id, Box box) {
  return AddControl(L"BUTTON", caption, id, BS_GROUPBOX, box);
}

void ModalDialog::AddRadioItems(const char* const* captions, int count, int first_id, Box first_box,
                                int spacing) {
  for (int index = 0; index < count; ++index) {
    Box box = first_box;
    box.top += index * spacing;
    AddControl(L"BUTTON", captions[index], first_id + index,
               BS_AUTORADIOBUTTON | (index == 0 ? WS_GROUP | WS_TABSTOP : 0), box);
  }
}

HWND ModalDialog::Item(int id) const { return GetDlgItem(window_, id); }

std::string ModalDialog::ItemText(int id) const { return WindowText(Item(id)); }

void ModalDialog::SetItemText(int id, const std::string& text) {
  SetWindowTextW(Item(id), WideFromUtf8(text).c_str());
}

void ModalDialog::SetClientSize(int width, int height) {
  look_.client_width = width;
  look_.client_height = height;
}

SIZE ModalDialog::MeasureText(const std::string& text, int max_width) const {
  const std::wstring wide = WideFromUtf8(text);
  HDC dc = GetDC(window_);
  HGDIOBJ old_font = SelectObject(dc, font_);
  constexpr UINT kFormat = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS;
  RECT rect{0, 0, 0, 0};
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect, kFormat);
  if (rect.right > Scale(max_width)) {
    rect = RECT{0, 0, Scale(max_width), 0};
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect,
              kFormat | DT_WORDBREAK | DT_EDITCONTROL);
  }
  SelectObject(dc, old_font);
  ReleaseDC(window_, dc);
  const int dpi = static_cast<int>(dpi_);
  return SIZE{MulDiv(rect.right, 96, dpi) + 1, MulDiv(rect.bottom, 96, dpi) + 1};
}

HFONT ModalDialog::UnderlinedFont() {
  if (underlined_font_ == nullptr) underlined_font_ = MakeFont(look_.font_face, dpi_, true);
  return underlined_font_;
}

int ModalDialog::Scale(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }

}  // namespace korvane::win32
