/*
 * Runs the main window: it creates the toolbar, job grid, debug panes and messages pane, and
 * passes what the user does on to logic_. Win32 messages enter through WindowProc, which finds the
 * object, and Message sorts them to Command, KeyFromWindow and DroppedFiles; the grid and the
 * panes see their own keys first, through subclass procedures. In the other direction, methods
 * such as ShowProgress and SetMessages change what the controls show. Sizes are stated for 96 dots
 * per inch; ApplyDpi remakes what depends on the resolution and ends in Layout, which places all
 * the controls.
 */
#include "main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <utility>

#include "platform/wide_text.h"
#include "win32/main_menu.h"
#include "win32/main_window_ids.h"
#include "win32/toolbar_pictures.h"
#include "win32/win32_window_layer.h"

namespace korvane::win32 {
namespace {

// The client area at 96 dots per inch, and the heights and widths of its panels.
constexpr int kClientWidth = 670;
constexpr int kClientHeight = 524;
constexpr int kToolbarHeight = 41;
constexpr int kDebugPanelHeight = 185;
constexpr int kCommandPaneWidth = 320;
constexpr int kMessagesPanelHeight = 108;
constexpr int kAddPictureLeft = 8;
constexpr int kConvertPictureLeft = 64;
constexpr int kPictureTop = 8;

// WindowSize and the constructor both use this style, because the frame's thickness depends on it.
// WS_CLIPCHILDREN keeps the window's background from being painted over the controls.
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr UINT_PTR kPaneSubclassId = 1;

void RegisterWindowClass(WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  // A class name can be registered only once in a process, so a later window uses the class that
  // is already there.
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kMainWindowClass, &window_class)) return;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hIcon = LoadIconW(window_class.hInstance, L"KORVANE");
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A class takes a system colour as its index plus one, so that index 0 is not mistaken for no
  // brush.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kMainWindowClass;
  RegisterClassExW(&window_class);
}

// The window's outer size for a client area of the stated size at dpi dots per inch.
SIZE WindowSize(int dpi) {
  // At 144 dots per inch the client area becomes 1005 by 786.
  RECT area{0, 0, MulDiv(kClientWidth, dpi, 96), MulDiv(kClientHeight, dpi, 96)};
  // TRUE adds the height of a menu bar. The rectangle grows outwards, so left and top turn
  // negative and the size is the difference of the edges.
  AdjustWindowRectExForDpi(&area, kWindowStyle, TRUE, 0, static_cast<UINT>(dpi));
  return {area.right - area.left, area.bottom - area.top};
}

// "MS Sans Serif" at height -11, scaled to the screen.
HFONT MakeWindowFont(int dpi) {
  // A negative height asks for the height of the characters without the internal leading. MulDiv
  // rounds to the nearest number: at 144 dots per inch, 16.5 becomes 17.
  return CreateFontW(-MulDiv(11, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
}

// Takes any container with size() and an index, as ShowDebugLines passes two different types. The
// break stands only between lines, so the last one has none after it and no lines give an empty
// text.
std::wstring JoinLines(const auto& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return WideFromUtf8(text);
}

}  // namespace

// The order matters: the controls need window_, ApplyDpi sends fonts and pictures to the controls,
// and layer_ has to know this window before logic_.OnCreate may change anything in it. grid_ keeps
// a reference to the table inside logic_, so logic_ has to be declared before grid_ in the class.
MainWindow::MainWindow(Win32WindowLayer& layer, FileSystem& fs, Clock& clock,
                       ConversionEngine& engine, const std::vector<std::string>& args,
                       const std::string& program_path)
    : layer_(layer), logic_(layer, fs, clock, engine),
      grid_(logic_.Table(), JobGridHandlers{
                                [this](int column, int row) {
                                  // The logic's answer is not used, because the grid has already
                                  // moved its current cell when it runs this handler.
                                  bool can_select = true;
                                  logic_.CellSelected(column, row, can_select);
                                },
                                [this](Key key) { logic_.KeyDown(key); },
                                [this](int row) { logic_.PreviewRow(row); },
                                [this] { FocusAfter(grid_.Handle()); },
                            }) {
  RegisterWindowClass(&MainWindow::WindowProc);
  // There is no window to ask yet, so the system's resolution sets the first size; ApplyDpi below
  // uses the resolution of the window itself.
  const int dpi = static_cast<int>(GetDpiForSystem());
  const SIZE size = WindowSize(dpi);
  window_ =
      CreateWindowExW(0, kMainWindowClass, L"", kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, size.cx,
                      size.cy, nullptr, BuildMainMenu(), GetModuleHandleW(nullptr), this);
  CreateControls();
  ApplyDpi(static_cast<int>(GetDpiForWindow(window_)));
  DragAcceptFiles(window_, TRUE);
  layer_.AttachMainWindow(this);
  logic_.OnCreate(args, program_path);
}

MainWindow::~MainWindow() {
  // After a normal close the window is already gone. Otherwise it goes first, while the members
  // its messages use still exist and before the font and pictures its controls show are deleted.
  if (IsWindow(window_)) DestroyWindow(window_);
  if (font_ != nullptr) DeleteObject(font_);
  for (HBITMAP picture : pictures_) {
    if (picture != nullptr) DeleteObject(picture);
  }
}

// ---------------------------------------------------------------- controls and layout

HWND MainWindow::AddControl(const wchar_t* window_class, DWORD style, int id, const wchar_t* text) {
  // Controls start at size zero and get their place from Layout. For a child window the menu
  // parameter carries the control's ID, which comes back in WM_COMMAND.
  return CreateWindowExW(0, window_class, text, WS_CHILD | style, 0, 0, 0, 0, window_,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

void MainWindow::CreateControls() {
  // SS_NOTIFY makes the pictures report clicks, which Command waits for as STN_CLICKED.
  const DWORD picture = WS_VISIBLE | SS_BITMAP | SS_NOTIFY;
  add_picture_ = AddControl(WC_STATICW, picture, kAddPictureId);
  convert_picture_ = AddControl(WC_STATICW, picture, kConvertPictureId);
  stop_picture_ = AddControl(WC_STATICW, picture, kStopPictureId);
  // Beside "Stop", shown only while a batch run or folder scan goes on.
  progress_bar_ = AddControl(PROGRESS_CLASSW, 0, kProgressBarId);
  // SS_CENTERIMAGE centres the single line of text vertically in the label.
  progress_counter_ = AddControl(WC_STATICW, SS_LEFT | SS_CENTERIMAGE, kProgressCounterId);
  time_left_ = AddControl(WC_STATICW, SS_LEFT | SS_CENTERIMAGE, kTimeLeftId);

  grid_.Create(window_, kJobGridId);

  // The debug panes: both scroll bars, lines as they are, "Memo1" until the first job fills them.
  const DWORD debug = WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE |
                      ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_NOHIDESEL;
  source_pane_ = AddControl(WC_EDITW, debug, kSourcePaneId, L"Memo1");
  command_pane_ = AddControl(WC_EDITW, debug, kCommandPaneId, L"Memo1");
  // The messages pane: read-only, red on button face (WM_CTLCOLORSTATIC), vertical scroll bar.
  messages_pane_ = AddControl(WC_EDITW,
                              WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE |
                                  ES_AUTOVSCROLL | ES_READONLY,
                              kMessagesPaneId);
  // An edit control's default limit is about 32,000 characters, and EM_REPLACESEL, with which
  // AppendMessages adds its text, would stop there.
  for (HWND pane : {source_pane_, command_pane_, messages_pane_}) {
    SendMessageW(pane, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
  }
  for (HWND pane : {source_pane_, command_pane_, messages_pane_}) {
    // Each pane gets this object as its reference data, from which PaneProc finds the window. The
    // grid installs a subclass procedure of its own.
    SetWindowSubclass(pane, &MainWindow::PaneProc, kPaneSubclassId,
                      reinterpret_cast<DWORD_PTR>(this));
  }
}

// Fonts, pictures, column widths and panel sizes follow the screen's resolution.
void MainWindow::ApplyDpi(int dpi) {
  dpi_ = dpi;
  // The old font is kept until every control has the new one, since controls only borrow the font
  // they draw with.
  HFONT old_font = std::exchange(font_, MakeWindowFont(dpi_));
  for (HWND control :
       {progress_counter_, time_left_, source_pane_, command_pane_, messages_pane_}) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
  grid_.SetFont(font_, dpi_);
  if (old_font != nullptr) DeleteObject(old_font);

  const std::pair<HWND, ToolbarPicture> pictures[] = {{add_picture_, ToolbarPicture::Add},
                                                      {convert_picture_, ToolbarPicture::Convert},
                                                      {stop_picture_, ToolbarPicture::Stop}};
  // pictures_ holds the bitmaps in the order of this table. Each old one is deleted only after its
  // control has been given the new one.
  for (int i = 0; i < 3; ++i) {
    HBITMAP drawn = DrawToolbarPicture(pictures[i].second, dpi_);
    SendMessageW(pictures[i].first, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(drawn));
    if (pictures_[i] != nullptr) DeleteObject(pictures_[i]);
    pictures_[i] = drawn;
  }
  Layout();
}

// Works upwards from the bottom edge: messages, then the debug panes if shown, and the grid gets
// the rest. In a client area 524 high at 96 dots per inch, messages_top is 416 and debug_top 231,
// so the grid is 190 high, or 375 without the debug panes.
void MainWindow::Layout() {
  RECT client{};
  GetClientRect(window_, &client);
  const int width = client.right;
  const int height = client.bottom;

  const auto place_picture = [this](HWND picture, ToolbarPicture which, int left) {
    // The size comes in units of 96 dots per inch and is scaled here like the position.
    const SIZE size = ToolbarPictureSize(which);
    MoveWindow(picture, Scaled(left), Scaled(kPictureTop), Scaled(size.cx), Scaled(size.cy), TRUE);
  };
  place_picture(add_picture_, ToolbarPicture::Add, kAddPictureLeft);
  place_picture(convert_picture_, ToolbarPicture::Convert, kConvertPictureLeft);
  place_picture(stop_picture_, ToolbarPicture::Stop, stop_left_);
  // Bar, counter and time left end at 328, 448 and 662, within the window's first width of 670.
  // The bar starts at 68, to the right of "Stop" once that stands in the place of "Add".
  MoveWindow(progress_bar_, Scaled(68), Scaled(10), Scaled(260), Scaled(21), TRUE);
  MoveWindow(progress_counter_, Scaled(338), Scaled(8), Scaled(110), Scaled(25), TRUE);
  MoveWindow(time_left_, Scaled(452), Scaled(8), Scaled(210), Scaled(25), TRUE);

  const int toolbar = Scaled(kToolbarHeight);
  const int messages = Scaled(kMessagesPanelHeight);
  const int debug = debug_panes_visible_ ? Scaled(kDebugPanelHeight) : 0;
  // In a low window the panels stop at the toolbar's lower edge. At a height of 200, messages_top
  // is 92 and debug_top would be -93 but becomes 41, which leaves the grid no height.
  const int messages_top = std::max(toolbar, height - messages);
  const int debug_top = std::max(toolbar, messages_top - debug);
  MoveWindow(messages_pane_, 0, messages_top, width, messages, TRUE);
  if (debug_panes_visible_) {
    // The command pane keeps its width and the source pane takes the rest: 350 of 670 at first,
    // and nothing once the window is narrower than the command pane.
    const int command_width = Scaled(kCommandPaneWidth);
    MoveWindow(source_pane_, 0, debug_top, std::max(0, width - command_width), debug, TRUE);
    MoveWindow(command_pane_, std::max(0, width - command_width), debug_top, command_width, debug,
               TRUE);
  }
  // The grid takes all the room the other panels leave.
  MoveWindow(grid_.Handle(), 0, toolbar, width, std::max(0, debug_top - toolbar), TRUE);
}

// Only the first call centres the window and runs FirstShow; later calls leave it where the user
// has put it.
void MainWindow::Show(int show_command) {
  if (!shown_) {
    // Centred on the screen the window is on.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT frame{};
    GetWindowRect(window_, &frame);
    // The work area leaves out the taskbar. Its left and top are added because a second screen
    // does not begin at 0.
    const RECT& area = monitor.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(window_, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(window_, show_command);
  // Paints the window at once, before FirstShow gives control to the logic.
  UpdateWindow(window_);
  if (!shown_) FirstShow();
}

void MainWindow::FirstShow() {
  // Set before the logic runs, so that a call of Show from within it does not start the first
  // showing again.
  shown_ = true;
  logic_.OnFirstShow();
  SetFocus(grid_.Handle());
  // The files named on the command line come once the window can show their progress.
  PostMessageW(window_, kOpenStartPathsMessage, 0, 0);
}

// ---------------------------------------------------------------- what the layer changes

void MainWindow::SetControlVisible(Control control, bool visible) {
  const int show = visible ? SW_SHOW : SW_HIDE;
  switch (control) {
    case Control::AddPicture:
      ShowWindow(add_picture_, show);
      break;
    case Control::ConvertPicture:
      ShowWindow(convert_picture_, show);
      break;
    case Control::StopPicture:
      ShowWindow(stop_picture_, show);
      break;
    case Control::DebugPanes:
      // When the debug panes go, the grid grows into their room.
      debug_panes_visible_ = visible;
      // Layout leaves hidden panes where they are, so it runs after the flag has changed and gives
      // them a current place when they come back.
      ShowWindow(source_pane_, show);
      ShowWindow(command_pane_, show);
      Layout();
      break;
  }
}

void MainWindow::MoveStopPictureToAddPicture() {
  // Kept unscaled in stop_left_, so later layouts and changes of resolution leave the picture in
  // its new place.
  stop_left_ = kAddPictureLeft;
  Layout();
}

void MainWindow::SetMessages(const std::string& text) {
  SetWindowTextW(messages_pane_, WideFromUtf8(text).c_str());
}

void MainWindow::AppendMessages(const std::string& text) {
  const std::wstring wide = WideFromUtf8(text);
  // With the selection empty at the very end, EM_REPLACESEL inserts there instead of overwriting
  // what the user has selected. No line break is added, so the text has to bring its own. FALSE
  // keeps the insertion out of the undo buffer.
  const LRESULT end = GetWindowTextLengthW(messages_pane_);
  SendMessageW(messages_pane_, EM_SETSEL, end, end);
  SendMessageW(messages_pane_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
  SendMessageW(messages_pane_, EM_SCROLLCARET, 0, 0);
}

void MainWindow::ShowDebugLines(const TextLines& source_lines, const LineRange& command_lines) {
  SetWindowTextW(source_pane_, JoinLines(source_lines).c_str());
  SetWindowTextW(command_pane_, JoinLines(command_lines).c_str());
}

// A total of 0 (a folder scan) makes the bar a busy indicator.
void MainWindow::ShowProgress(const ProgressView& progress) {
  const bool marquee = progress.total <= 0;
  // The style changes only when the kind of display does, not at every step. PBS_MARQUEE has to be
  // set before PBM_SETMARQUEE can start the movement; 30 is the time between its steps in
  // milliseconds.
  if (marquee != progress_marquee_) {
    progress_marquee_ = marquee;
    LONG_PTR style = GetWindowLongPtrW(progress_bar_, GWL_STYLE);
    style = marquee ? (style | PBS_MARQUEE) : (style & ~static_cast<LONG_PTR>(PBS_MARQUEE));
    SetWindowLongPtrW(progress_bar_, GWL_STYLE, style);
    SendMessageW(progress_bar_, PBM_SETMARQUEE, marquee ? TRUE : FALSE, 30);
  }
  if (!marquee) {
    // The bar runs from 0 to total, so 10 done of 40 fills a quarter of it.
    SendMessageW(progress_bar_, PBM_SETRANGE32, 0, progress.total);
    SendMessageW(progress_bar_, PBM_SETPOS, progress.done, 0);
  }
  SetWindowTextW(progress_counter_, WideFromUtf8(progress.counter).c_str());
  SetWindowTextW(time_left_, WideFromUtf8(progress.time_left).c_str());
  for (HWND part : {progress_bar_, progress_counter_, time_left_}) ShowWindow(part, SW_SHOW);
}

void MainWindow::HideProgress() {
  for (HWND part : {progress_bar_, progress_counter_, time_left_}) ShowWindow(part, SW_HIDE);
  // The labels are emptied so that no old count or time is left in them. progress_marquee_ stays
  // as it is, matching the bar's style, and the next ShowProgress compares against it.
  SetWindowTextW(progress_counter_, L"");
  SetWindowTextW(time_left_, L"");
}

// ---------------------------------------------------------------- messages

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_NCCREATE brings the pointer given to CreateWindowExW. window_ is set here because that call
  // has not returned yet, while Message already needs the handle for the messages sent during
  // creation.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<MainWindow*>(create->lpCreateParams)->window_ = window;
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Some messages, WM_GETMINMAXINFO for one, arrive before WM_NCCREATE, when no object is known
  // yet.
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return self->Message(message, wparam, lparam);
}

// A case that returns has dealt with the message; one that breaks leaves it to DefWindowProcW as
// well.
LRESULT MainWindow::Message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      Layout();
      return 0;
    case WM_DPICHANGED: {
      // Windows proposes a rectangle suited to the new resolution. The window takes it first, and
      // ApplyDpi then lays out the contents in the new size.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      ApplyDpi(HIWORD(wparam));
      return 0;
    }
    case WM_COMMAND:
      Command(LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_NOTIFY: {
      LRESULT result = 0;
      // The result has to go back to the sender: the grid's custom drawing, for example, tells the
      // list view through it which steps to report and which to skip.
      if (grid_.OnNotify(*reinterpret_cast<const NMHDR*>(lparam), result)) return result;
      break;
    }
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // Only a control of this window is remembered. WM_SETFOCUS falls back to the grid if that
        // control has since been destroyed or hidden, as a debug pane can be.
        if (focus != nullptr && IsChild(window_, focus)) focus_before_ = focus;
      }
      break;
    case WM_SETFOCUS:
      // A plain window keeps the focus itself when it is activated again, after a modal window
      // for one; the keys belong to the control that had them.
      SetFocus(IsWindow(focus_before_) && IsWindowVisible(focus_before_) ? focus_before_
                                                                         : grid_.Handle());
      return 0;
    case WM_CTLCOLORSTATIC:
      // A read-only edit control asks for its colours with this message, not with WM_CTLCOLOREDIT.
      // The background colour goes behind the letters and the brush fills the rest; a system
      // colour brush must not be deleted.
      if (reinterpret_cast<HWND>(lparam) == messages_pane_) {
        HDC dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, RGB(255, 0, 0));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_KEYDOWN:
      // Keys arrive here only while the window itself has the focus, not one of its controls.
      KeyFromWindow(wparam, false);
      return 0;
    case WM_DROPFILES:
      DroppedFiles(reinterpret_cast<HDROP>(wparam));
      return 0;
    case kShowPendingMessage:
      layer_.ShowPending();
      return 0;
    // Posted by FirstShow, so it runs from the message loop after Show has returned.
    case kOpenStartPathsMessage:
      logic_.OpenStartPaths();
      return 0;
    case WM_CLOSE:
      // Never while busy; an unsaved table is confirmed first.
      if (logic_.CanClose()) DestroyWindow(window_);
      // DefWindowProcW would destroy the window on WM_CLOSE, so a refusal has to end here too.
      return 0;
    case WM_DESTROY:
      // Ends the message loop.
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

// Tab in a pane moves the focus on instead of typing; the messages pane hands the logic's keys
// on and then handles them itself as well.
LRESULT CALLBACK MainWindow::PaneProc(HWND pane, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR /*id*/, DWORD_PTR self) {
  auto* window = reinterpret_cast<MainWindow*>(self);
  // A press of Tab comes twice, as WM_KEYDOWN and then as the WM_CHAR made from it. Both are
  // swallowed, or the pane would type a tab, but only the first moves the focus, so one press
  // moves it one step.
  const bool tab = wparam == VK_TAB || (message == WM_CHAR && wparam == L'\t');
  if ((message == WM_KEYDOWN || message == WM_CHAR) && tab) {
    if (message == WM_KEYDOWN) window->FocusAfter(pane);
    return 0;
  }
  // The debug panes are left out because they can be edited: Space, Insert and Delete belong to
  // their text there.
  if (message == WM_KEYDOWN && pane == window->messages_pane_) {
    window->KeyFromWindow(wparam, false);
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(pane, &MainWindow::PaneProc, kPaneSubclassId);
  return DefSubclassProc(pane, message, wparam, lparam);
}

void MainWindow::FocusAfter(HWND control) {
  // The round is grid, source pane, command pane, messages pane and back to the grid. With the
  // debug panes hidden it goes between grid and messages only. A control not in the list leads to
  // the grid.
  std::vector<HWND> order{grid_.Handle()};
  if (debug_panes_visible_) order.insert(order.end(), {source_pane_, command_pane_});
  order.push_back(messages_pane_);
  const auto at = std::find(order.begin(), order.end(), control);
  const auto next = at == order.end() || at + 1 == order.end() ? order.begin() : at + 1;
  SetFocus(*next);
}

// Enter previews the row it is pressed on, so only in the grid, which hands its keys on itself.
void MainWindow::KeyFromWindow(WPARAM virtual_key, bool on_grid) {
  Key key = Key::None;
  switch (virtual_key) {
    case VK_ESCAPE:
      key = Key::Escape;
      break;
    case VK_SPACE:
      key = Key::Space;
      break;
    case VK_INSERT:
      key = Key::Insert;
      break;
    case VK_DELETE:
      key = Key::Delete;
      break;
    case VK_RETURN:
      // The callers here pass false, so Enter ends as Key::None and never reaches the logic this
      // way.
      key = on_grid ? Key::Return : Key::None;
      break;
    default:
      break;
  }
  if (key != Key::None) logic_.KeyDown(key);
}

void MainWindow::Command(int id, int notification) {
  if (id == kAddPictureId || id == kConvertPictureId || id == kStopPictureId) {
    // A static control with SS_NOTIFY also reports double-clicks and being enabled or disabled,
    // none of which may start anything.
    if (notification != STN_CLICKED) return;
    if (id == kAddPictureId) logic_.AddFiles();
    if (id == kConvertPictureId) logic_.RunBatch();
    if (id == kStopPictureId) logic_.Stop();
    return;
  }
  MenuItem item{};
  // The panes' notifications come here too, and from this point on the notification code is not
  // looked at. Control IDs therefore have to stay outside the range of the menu commands, or a
  // change of text could run a menu item.
  if (!MenuItemFromCommand(id, item)) return;
  // A disabled item runs nothing, however its command arrives.
  const UINT state = GetMenuState(GetMenu(window_), static_cast<UINT>(id), MF_BYCOMMAND);
  // GetMenuState returns -1 for an ID that is not in the menu. All bits are set in it, so without
  // the first test it would pass for a disabled item.
  if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) != 0) return;
  RunMenuItem(item);
}

void MainWindow::RunMenuItem(MenuItem item) {
  MainWindowLogic& l = logic_;
  // Start, Stop and AddFiles run the same logic methods as the toolbar pictures do in Command.
  // Items without a case of their own do nothing.
  switch (item) {
    case MenuItem::Start:
      return l.RunBatch();
    case MenuItem::Stop:
      return l.Stop();
    case MenuItem::NewList:
      return l.NewJobList();
    case MenuItem::OpenList:
      return l.OpenJobList();
    case MenuItem::SaveList:
      return l.Save();
    case MenuItem::SaveListAs:
      return l.SaveAs();
    case MenuItem::Quit:
      return l.Quit();
    case MenuItem::MarkAllUnprocessed:
      return l.MarkAllUnprocessed();
    case MenuItem::RemoveAllMarks:
      return l.RemoveAllMarks();
    case MenuItem::DeleteProcessed:
      return l.DeleteProcessedRows();
    case MenuItem::AddFiles:
      return l.AddFiles();
    case MenuItem::AddFolderTree:
      return l.AddFolderTree();
    case MenuItem::FolderSettings:
      return l.EditFolderSettings();
    case MenuItem::Options:
      return l.ShowOptions();
    case MenuItem::ShortDescription:
      return l.ShowShortDescription();
    case MenuItem::Info:
      return l.ShowInfo();
    default:
      return;
  }
}

// ---------------------------------------------------------------- drops

void MainWindow::DroppedFiles(HDROP drop) {
  std::vector<std::string> paths;
  // The index 0xFFFFFFFF asks for the number of dropped paths instead of a path.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // Without a buffer the call returns the length without the closing null, hence the + 1. For
    // C:\a.txt that makes 9 characters, and the resize below cuts the string back to 8.
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    const UINT length = DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size()));
    path.resize(length);
    paths.push_back(Utf8FromWide(path));
  }
  // Frees the drop's memory, also when the paths are then refused; by now they have been copied
  // into paths.
  DragFinish(drop);
  // Refused while busy, as the logic says.
  if (!paths.empty() && logic_.AcceptsDrops()) logic_.DropPaths(paths);
}

}  // namespace korvane::win32
