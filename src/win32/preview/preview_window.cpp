/*
 * Shows a DXF drawing in one preview window per owner: an existing preview is found and refilled,
 * otherwise a new one is made. Procedure ties each window to its PreviewFrame through the window's
 * user data and passes messages on to Handle, which creates the children on WM_CREATE, so they
 * exist before a file is read. Open keeps the drawing it has read in drawing_ and gives it to the
 * list and the canvas, while callbacks carry check box changes to the canvas and pointer positions
 * to the status bar. Size, DPI and splitter changes all end in Layout, which places the children
 * from list_width_ and dpi_.
 */
#include "preview_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "drawing/dxf_preview_reader.h"
#include "drawing/pointer_position.h"
#include "platform/path_style.h"
#include "platform/wide_text.h"
#include "win32/preview/drawing_canvas.h"
#include "win32/preview/layer_list.h"
#include "win32/preview/preview_window_ids.h"

namespace korvane::win32 {
namespace {

// Sizes in pixels at 96 dpi, scaled to the monitor's.
constexpr int kWindowWidth = 900;
constexpr int kWindowHeight = 640;
constexpr int kLayerListWidth = 180;
// The bar between list and drawing that a drag moves, and what it leaves of either side.
constexpr int kSplitterWidth = 5;
constexpr int kLeastListWidth = 60;
constexpr int kLeastCanvasWidth = 200;
constexpr int kSummaryWidth = 220;
constexpr int kSwatchSize = 12;

// "Vorschau – NAME.dxf".
std::wstring PreviewCaption(const std::string& dxf_path) {
  return WideFromUtf8("Vorschau – " + std::string(FileNamePart(dxf_path, NativePathStyle())));
}

// For 12 entities on 3 layers this gives "12 Elemente, 3 Layer".
std::string Summary(const PreviewDrawing& drawing) {
  return std::to_string(drawing.entity_count) + " Elemente, " +
         std::to_string(drawing.layers.size()) + " Layer";
}

// The preview's top-level window: the layer list beside the drawing, the status bar below.
// It lives from its creation to WM_NCDESTROY, where it deletes itself.
class PreviewFrame {
 public:
  static PreviewFrame* Create(HWND owner);
  // The preview window that owner already has, if any.
  static PreviewFrame* Of(HWND owner);

  void Open(const std::string& dxf_path);
  void Show();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateChildren();
  void ApplyDpi();
  void Layout();
  bool OnSplitter(UINT message, LPARAM lparam);
  void SetStatus(int part, const std::string& text);
  // MulDiv rounds to the nearest pixel: the 5 pixel splitter becomes 6 at 120 dpi (6.25) and 8 at
  // 144 dpi (7.5).
  int Scaled(int pixels) const { return ::MulDiv(pixels, dpi_, 96); }

  HWND window_ = nullptr;
  LayerList layers_;
  DrawingCanvas canvas_;
  HWND status_ = nullptr;
  HFONT font_ = nullptr;
  int dpi_ = 96;
  int list_width_ = kLayerListWidth;  // in pixels at dpi_
  // True from the button's press on the bar until its release or the loss of the mouse capture.
  bool moving_splitter_ = false;
  // Set once the window exists; until then Create owns the frame.
  bool owned_by_window_ = false;
  // Null until a file has been read and again after one that could not be shown; ApplyDpi makes
  // new swatches only while it is set.
  std::shared_ptr<const PreviewDrawing> drawing_;
};

// A class can be registered only once per instance, so later previews find it there and leave it
// alone.
void RegisterFrameClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (::GetClassInfoExW(instance, kPreviewWindowClass, &existing)) return;
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = procedure;
  type.hInstance = instance;
  type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // A system colour stands in for a brush as its index plus one. This background is also what
  // paints the splitter, as the frame handles no WM_PAINT.
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  type.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
  type.lpszClassName = kPreviewWindowClass;
  ::RegisterClassExW(&type);
}

// Returns null when the window can't be made. Otherwise the returned pointer is borrowed: it is
// valid only until the window's WM_NCDESTROY.
PreviewFrame* PreviewFrame::Create(HWND owner) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  RegisterFrameClass(instance, &PreviewFrame::Procedure);
  // The owner's DPI serves for the first placement only; CreateChildren asks the new window for
  // its own.
  const int dpi = owner != nullptr ? static_cast<int>(::GetDpiForWindow(owner))
                                   : static_cast<int>(::GetDpiForSystem());
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT place = PreviewPlacement(dpi, monitor.rcWork);
  auto frame = std::make_unique<PreviewFrame>();
  // The frame travels as the creation parameter, because WM_NCCREATE and WM_CREATE arrive before
  // this call returns. WS_CLIPCHILDREN keeps the frame's background from being painted over the
  // children.
  HWND window =
      ::CreateWindowExW(0, kPreviewWindowClass, L"Vorschau", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        place.left, place.top, place.right - place.left, place.bottom - place.top,
                        owner, nullptr, instance, frame.get());
  if (window == nullptr) return nullptr;  // a window that failed half-way left the frame alone
  // From here the window owns the frame and deletes it when it goes.
  frame->owned_by_window_ = true;
  return frame.release();
}

// FindWindowExW walks the top-level windows of all processes, each call going on after the window
// found last. Comparing the owner passes over previews that belong to another main window.
PreviewFrame* PreviewFrame::Of(HWND owner) {
  for (HWND window = ::FindWindowExW(nullptr, nullptr, kPreviewWindowClass, nullptr);
       window != nullptr; window = ::FindWindowExW(nullptr, window, kPreviewWindowClass, nullptr)) {
    if (::GetWindow(window, GW_OWNER) == owner) {
      return reinterpret_cast<PreviewFrame*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    }
  }
  return nullptr;
}

// Finds the frame for a message and manages the link between the two. Messages before WM_NCCREATE,
// such as WM_GETMINMAXINFO, have no frame yet and get the default handling.
LRESULT CALLBACK PreviewFrame::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* frame =
        static_cast<PreviewFrame*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    // Set before Handle runs, which passes window_ on to DefWindowProcW even for this first
    // message.
    frame->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frame));
  }
  auto* frame = reinterpret_cast<PreviewFrame*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (frame == nullptr) return ::DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // When creation fails, WM_NCDESTROY can come while Create's unique_ptr still holds the frame;
    // deleting it here too would free it twice. After the deletion only the parameters are used,
    // no member.
    if (frame->owned_by_window_) delete frame;
    return ::DefWindowProcW(window, message, wparam, lparam);
  }
  return frame->Handle(message, wparam, lparam);
}

LRESULT PreviewFrame::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      CreateChildren();
      return 0;
    case WM_SIZE:
      Layout();
      return 0;
    case WM_DPICHANGED: {
      // Must come before dpi_ is overwritten, as it needs the old value: a list of 180 pixels at
      // 96 dpi becomes 270 at 144, so a width the user dragged keeps its proportion.
      list_width_ = ::MulDiv(list_width_, HIWORD(wparam), dpi_);
      dpi_ = HIWORD(wparam);
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      // Lays the children out in the old client area first; the move to the suggested rectangle
      // then brings a WM_SIZE, and with it another Layout, if the size changes.
      ApplyDpi();
      ::SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_NOTIFY: {
      const NMHDR& header = *reinterpret_cast<const NMHDR*>(lparam);
      if (layers_.OnNotify(header)) return 0;
      // The sender is checked along with the code, since the cast to NMLVKEYDOWN holds only for a
      // list view's key notification.
      if (header.hwndFrom == layers_.Window() && header.code == LVN_KEYDOWN) {
        const WORD key = reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey;
        // Home fits the drawing also while the focus is in the layer list; Tab goes over to
        // the drawing, the list's only neighbour.
        if (key == VK_HOME) canvas_.FitToExtents();
        if (key == VK_TAB) ::SetFocus(canvas_.Window());
      }
      break;
    }
    // Children pass this message up to their parent with their own handle in wparam; the
    // comparison with window_ leaves their cursors to them.
    case WM_SETCURSOR:
      // The frame's own client area shows only between list and drawing: the splitter.
      if (reinterpret_cast<HWND>(wparam) == window_ && LOWORD(lparam) == HTCLIENT) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (OnSplitter(message, lparam)) return 0;
      break;
    // The frame has no use for keys itself, so focus it receives, for instance on activation, goes
    // on to the drawing.
    case WM_SETFOCUS:
      ::SetFocus(canvas_.Window());
      return 0;
    case WM_DESTROY:
      if (font_ != nullptr) ::DeleteObject(font_);
      font_ = nullptr;
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, wparam, lparam);
}

void PreviewFrame::CreateChildren() {
  // Both values must be set before ApplyDpi below, which picks the font by dpi_ and calls Layout,
  // which reads list_width_.
  dpi_ = static_cast<int>(::GetDpiForWindow(window_));
  list_width_ = Scaled(kLayerListWidth);
  layers_.Create(window_, kPreviewLayerListId);
  canvas_.Create(window_, kPreviewCanvasId);
  status_ = ::CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0,
                              0, 0, 0, window_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPreviewStatusBarId)),
                              ::GetModuleHandleW(nullptr), nullptr);
  // The callbacks may capture this, because the children are destroyed before the frame's
  // WM_NCDESTROY deletes it.
  layers_.layer_checked = [this](int layer, bool visible) {
    canvas_.SetLayerVisible(layer, visible);
  };
  canvas_.pointer_moved = [this](double x, double y, double pixels_per_unit) {
    SetStatus(0, PointerPositionText(x, y, pixels_per_unit));
  };
  canvas_.pointer_left = [this] { SetStatus(0, ""); };
  ApplyDpi();
}

// The fonts and swatches of the monitor the window is on.
void PreviewFrame::ApplyDpi() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  // Stays null if the metrics can't be had; WM_SETFONT with null makes a control use the system
  // font.
  HFONT font = nullptr;
  if (::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                                   static_cast<UINT>(dpi_))) {
    font = ::CreateFontIndirectW(&metrics.lfMessageFont);
  }
  for (HWND child : {layers_.Window(), status_}) {
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  canvas_.SetFont(font);
  // The old font goes only after the controls have the new one, since WM_SETFONT hands over the
  // handle and not a copy.
  if (font_ != nullptr) ::DeleteObject(font_);
  font_ = font;
  if (drawing_ != nullptr) layers_.ResizeSwatches(drawing_->layers, Scaled(kSwatchSize));
  Layout();
}

// Places everything from the current client size and never changes list_width_, so a list squeezed
// by a narrow window gets its width back when the window grows.
void PreviewFrame::Layout() {
  RECT client{};
  ::GetClientRect(window_, &client);
  ::SendMessageW(status_, WM_SIZE, 0, 0);
  RECT status{};
  ::GetWindowRect(status_, &status);
  // Measured after the WM_SIZE above, on which the status bar moves itself to the bottom edge and
  // sets its own height.
  const int status_height = status.bottom - status.top;
  const int height = client.bottom - status_height > 0 ? client.bottom - status_height : 0;
  // The list keeps its width as the window's changes, as long as the drawing keeps its least.
  const int gap = Scaled(kSplitterWidth);
  // At 96 dpi a client width of 900 gives 900 - 5 - 200 = 695, so the list keeps its 180 and the
  // canvas gets 715 from x = 185. At 300 the limit is 95: the list shrinks to 95 and the canvas
  // has its 200.
  const int most = static_cast<int>(client.right) - gap - Scaled(kLeastCanvasWidth);
  const int list_width = std::max(std::min(list_width_, most), 0);
  ::MoveWindow(layers_.Window(), 0, 0, list_width, height, TRUE);
  ::MoveWindow(canvas_.Window(), list_width + gap, 0,
               std::max<int>(client.right - list_width - gap, 0), height, TRUE);
  layers_.FitColumn();
  const int summary = Scaled(kSummaryWidth);
  // Each entry is a part's right edge, and -1 means the window's edge: 900 pixels wide, the
  // coordinates end at 680 and the summary takes the last 220.
  int parts[2] = {client.right - summary > 0 ? client.right - summary : 0, -1};
  ::SendMessageW(status_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
}

// A drag on the bar between list and drawing moves it; true when the message was the drag's.
bool PreviewFrame::OnSplitter(UINT message, LPARAM lparam) {
  switch (message) {
    // The children cover the rest of the client area, so a press that reaches the frame is on the
    // bar. The capture keeps the moves coming when the pointer leaves that narrow strip.
    case WM_LBUTTONDOWN:
      moving_splitter_ = true;
      ::SetCapture(window_);
      return true;
    case WM_MOUSEMOVE: {
      if (!moving_splitter_) return false;
      RECT client{};
      ::GetClientRect(window_, &client);
      // Centres the bar under the pointer: at 96 dpi, x = 300 puts its left edge at 298. With the
      // mouse captured x can be negative, so the signed macro is needed; the limit below then
      // applies.
      const int x = GET_X_LPARAM(lparam) - Scaled(kSplitterWidth) / 2;
      const int most =
          static_cast<int>(client.right) - Scaled(kSplitterWidth) - Scaled(kLeastCanvasWidth);
      // The list's least width is applied last and wins in a very narrow window; Layout still cuts
      // what is shown there.
      list_width_ = std::max(std::min(x, most), Scaled(kLeastListWidth));
      Layout();
      return true;
    }
    case WM_LBUTTONUP:
      if (!moving_splitter_) return false;
      // Cleared first, because ReleaseCapture itself sends WM_CAPTURECHANGED before it returns.
      moving_splitter_ = false;
      ::ReleaseCapture();
      return true;
    // Ends the drag also when another window takes the capture and no button release will come.
    case WM_CAPTURECHANGED:
      moving_splitter_ = false;
      return false;
    default:
      return false;
  }
}

void PreviewFrame::SetStatus(int part, const std::string& text) {
  const std::wstring wide = WideFromUtf8(text);
  ::SendMessageW(status_, SB_SETTEXTW, static_cast<WPARAM>(part),
                 reinterpret_cast<LPARAM>(wide.c_str()));
}

// Replaces whatever the window showed before. A failed read empties the list and the summary and
// puts the message in the drawing's place; an incomplete one is still drawn, with the message
// handed along.
void PreviewFrame::Open(const std::string& dxf_path) {
  ::SetWindowTextW(window_, PreviewCaption(dxf_path).c_str());
  PreviewReadResult read = ReadPreviewDrawing(dxf_path);
  const std::string message = PreviewReadMessage(read.status, dxf_path);
  SetStatus(0, "");
  if (read.status != PreviewReadStatus::Ok && read.status != PreviewReadStatus::Incomplete) {
    drawing_.reset();
    layers_.Clear();
    SetStatus(1, "");
    canvas_.ShowMessage(message);
    return;
  }
  // The drawing is moved out of the read result, so from here on only drawing_ may be used.
  drawing_ = std::make_shared<const PreviewDrawing>(std::move(read.drawing));
  layers_.Fill(drawing_->layers, Scaled(kSwatchSize));
  SetStatus(1, Summary(*drawing_));
  canvas_.SetDrawing(drawing_, message);
}

void PreviewFrame::Show() {
  // SW_SHOW alone would leave a minimized window minimized.
  if (::IsIconic(window_)) ::ShowWindow(window_, SW_RESTORE);
  ::ShowWindow(window_, SW_SHOW);
  ::SetForegroundWindow(window_);
  ::SetFocus(canvas_.Window());
}

}  // namespace

// At 150 % the window is 1350 x 960, more than many a laptop's screen has room for; cut to the
// work area, its title bar and status bar stay in reach.
RECT PreviewPlacement(int dpi, const RECT& work_area) {
  const int room_x = static_cast<int>(work_area.right - work_area.left);
  const int room_y = static_cast<int>(work_area.bottom - work_area.top);
  const int width = std::min(::MulDiv(kWindowWidth, dpi, 96), room_x);
  const int height = std::min(::MulDiv(kWindowHeight, dpi, 96), room_y);
  // The work area's own origin is added, as it need not be 0. At 96 dpi an area from (0, 40) to
  // (1280, 1024) has room for 1280 x 984, which puts the 900 x 640 window at (190, 212).
  const int left = static_cast<int>(work_area.left) + (room_x - width) / 2;
  const int top = static_cast<int>(work_area.top) + (room_y - height) / 2;
  return {left, top, left + width, top + height};
}

// The control classes must be registered before Create makes the list view and the status bar. If
// no window can be made, the call ends without a message.
void OpenPreviewWindow(HWND owner, const std::string& dxf_path) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&controls);
  PreviewFrame* frame = PreviewFrame::Of(owner);
  if (frame == nullptr) frame = PreviewFrame::Create(owner);
  if (frame == nullptr) return;
  frame->Open(dxf_path);
  frame->Show();
}

}  // namespace korvane::win32
