/*
 * Shows a drawing or a message in a child window. Mouse, wheel and key input changes the
 * navigation's view transform and invalidates the window; the next WM_PAINT then draws field,
 * drawing and text into a memory bitmap and copies it over in one go. Window messages find the
 * object through a pointer stored in the window, so the object must stay in place for as long as
 * the window exists. Create comes before the other calls, which act on its window. The layer flags
 * run parallel to the drawing's layers and start afresh with each drawing.
 */
#include "drawing_canvas.h"

#include <windowsx.h>

#include "platform/wide_text.h"
#include "win32/preview/preview_window_ids.h"

namespace korvane::win32 {
namespace {

constexpr DrawingLook kLook = DrawingLook::Dark;
// The message's distance from the canvas's edges, in pixels at 96 dpi.
constexpr int kTextMargin = 12;

// The class stays registered for the instance, so a second canvas finds it and returns early. If
// registering fails, CreateWindowExW fails too and Create returns null.
void RegisterCanvasClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (::GetClassInfoExW(instance, kDrawingCanvasClass, &existing)) return;
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  // No CS_HREDRAW/CS_VREDRAW: a new size repaints the whole canvas anyway, from the buffer.
  type.style = CS_DBLCLKS;
  type.lpfnWndProc = procedure;
  type.hInstance = instance;
  type.hCursor = ::LoadCursorW(nullptr, IDC_CROSS);
  type.lpszClassName = kDrawingCanvasClass;
  ::RegisterClassExW(&type);
}

}  // namespace

// GDI does not delete a bitmap while it is selected into a DC. The DC therefore gets its first
// bitmap back and goes away before the buffer is deleted.
DrawingCanvas::~DrawingCanvas() {
  if (buffer_dc_ != nullptr) {
    ::SelectObject(buffer_dc_, buffer_old_);
    ::DeleteDC(buffer_dc_);
  }
  if (buffer_ != nullptr) ::DeleteObject(buffer_);
}

// The window starts at size 0 by 0 and paints nothing until the parent gives it a size. The last
// argument, this, reaches Procedure in WM_NCCREATE.
HWND DrawingCanvas::Create(HWND parent, int id) {
  const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  RegisterCanvasClass(instance, &DrawingCanvas::Procedure);
  window_ =
      ::CreateWindowExW(0, kDrawingCanvasClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0,
                        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
  return window_;
}

// The shared pointer keeps the drawing alive while it is shown. A null drawing is allowed: no
// layers are listed, the view is fitted to a default box and the notice is centred like a message.
void DrawingCanvas::SetDrawing(std::shared_ptr<const PreviewDrawing> drawing,
                               const std::string& notice) {
  drawing_ = std::move(drawing);
  layer_visible_.clear();
  if (drawing_ != nullptr) {
    for (const PreviewLayer& layer : drawing_->layers) {
      layer_visible_.push_back(layer.initially_visible);
    }
  }
  text_ = WideFromUtf8(notice);
  ::SetWindowTextW(window_, text_.c_str());
  FitToExtents();
}

void DrawingCanvas::ShowMessage(const std::string& message) {
  drawing_.reset();
  layer_visible_.clear();
  text_ = WideFromUtf8(message);
  ::SetWindowTextW(window_, text_.c_str());
  Repaint();
}

// An index outside the current drawing's layers is ignored, which also covers any call while a
// message is shown.
void DrawingCanvas::SetLayerVisible(int layer, bool visible) {
  if (layer < 0 || layer >= static_cast<int>(layer_visible_.size())) return;
  layer_visible_[static_cast<std::size_t>(layer)] = visible;
  Repaint();
}

void DrawingCanvas::FitToExtents() {
  RECT client{};
  ::GetClientRect(window_, &client);
  navigation_.Fit(drawing_ != nullptr ? drawing_->extents : DrawingBox{}, client.right,
                  client.bottom);
  Repaint();
}

void DrawingCanvas::SetFont(HFONT font) {
  font_ = font;
  Repaint();
}

// This only marks the window as dirty, so several changes in a row end in one WM_PAINT. FALSE asks
// for no erasing, as the buffer covers the whole area.
void DrawingCanvas::Repaint() { ::InvalidateRect(window_, nullptr, FALSE); }

LRESULT CALLBACK DrawingCanvas::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* canvas =
        static_cast<DrawingCanvas*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    // Set here already because messages such as WM_SIZE can arrive before CreateWindowExW returns,
    // and their handlers use window_.
    canvas->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(canvas));
  }
  auto* canvas = reinterpret_cast<DrawingCanvas*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // After this the window no longer refers to the object, and whatever still arrives goes to
  // DefWindowProcW.
  if (message == WM_NCDESTROY) ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  if (canvas == nullptr || message == WM_NCDESTROY) {
    return ::DefWindowProcW(window, message, wparam, lparam);
  }
  return canvas->Handle(message, wparam, lparam);
}

LRESULT DrawingCanvas::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the back buffer paints every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(window_, &paint);
      Render(dc);
      ::EndPaint(window_, &paint);
      return 0;
    }
    // The same picture goes into a DC the sender supplies, without BeginPaint, which belongs to
    // WM_PAINT alone.
    case WM_PRINTCLIENT:
      Render(reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_SIZE:
      navigation_.Resize(LOWORD(lparam), HIWORD(lparam));
      Repaint();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
      ::SetFocus(window_);
      ::SetCapture(window_);
      navigation_.StartDrag(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
      // Releasing the capture sends WM_CAPTURECHANGED at once, so EndDrag runs there and again on
      // the next line; it has to bear being called twice.
      if (::GetCapture() == window_) ::ReleaseCapture();
      navigation_.EndDrag();
      return 0;
    // The capture can also be taken away without a button release, for example by another window;
    // the drag must not go on then.
    case WM_CAPTURECHANGED:
      navigation_.EndDrag();
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_MOUSELEAVE:
      tracking_leave_ = false;
      if (pointer_left) pointer_left();
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam), GET_WHEEL_DELTA_WPARAM(wparam));
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_HOME) {
        FitToExtents();
        return 0;
      }
      if (wparam == VK_TAB) {
        // No dialog manager runs the preview's keys: Tab moves on to the other control itself.
        const bool back = ::GetKeyState(VK_SHIFT) < 0;
        HWND next = ::GetNextDlgTabItem(::GetParent(window_), window_, back ? TRUE : FALSE);
        if (next != nullptr) ::SetFocus(next);
        return 0;
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, wparam, lparam);
}

void DrawingCanvas::OnMouseMove(int x, int y) {
  // A TrackMouseEvent request is used up by one WM_MOUSELEAVE. The flag avoids asking on every
  // move, and a failed request is tried again on the next one.
  if (!tracking_leave_) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window_, 0};
    tracking_leave_ = ::TrackMouseEvent(&track) != FALSE;
  }
  if (drawing_ == nullptr) return;
  if (navigation_.DragTo(x, y)) Repaint();
  const ViewTransform& view = navigation_.Transform();
  // The transform is read after DragTo, so the reported coordinates fit the view as already
  // panned.
  if (pointer_moved) pointer_moved(view.DrawingX(x), view.DrawingY(y), view.Scale());
}

void DrawingCanvas::OnWheel(int screen_x, int screen_y, int delta) {
  if (drawing_ == nullptr) return;
  // WM_MOUSEWHEEL gives screen coordinates, unlike the other mouse messages, while the zoom needs
  // the point in the client area.
  POINT at{screen_x, screen_y};
  ::ScreenToClient(window_, &at);
  if (navigation_.Wheel(at.x, at.y, delta)) Repaint();
}

void DrawingCanvas::Render(HDC target) {
  RECT client{};
  ::GetClientRect(window_, &client);
  if (client.right <= 0 || client.bottom <= 0 ||
      !EnsureBuffer(target, client.right, client.bottom)) {
    return;
  }
  HBRUSH field = ::CreateSolidBrush(GdiColour(BackgroundRgb(kLook)));
  ::FillRect(buffer_dc_, &client, field);
  ::DeleteObject(field);
  if (drawing_ != nullptr) {
    painter_.Paint(buffer_dc_, *drawing_, navigation_.Transform(), layer_visible_, kLook);
  }
  if (!text_.empty()) PaintText(buffer_dc_, client, text_, drawing_ == nullptr);
  ::BitBlt(target, 0, 0, client.right, client.bottom, buffer_dc_, 0, 0, SRCCOPY);
}

// Keeps the buffer while the size is unchanged and otherwise replaces the bitmap, not the DC. If
// the new bitmap cannot be made, the old one and its recorded size stay valid and false makes
// Render skip this paint.
bool DrawingCanvas::EnsureBuffer(HDC target, int width, int height) {
  if (buffer_dc_ != nullptr && width == buffer_width_ && height == buffer_height_) return true;
  if (buffer_dc_ == nullptr) {
    buffer_dc_ = ::CreateCompatibleDC(target);
    if (buffer_dc_ == nullptr) return false;
  }
  // Made to match target, not buffer_dc_: a new memory DC holds a monochrome bitmap, and one
  // compatible with it would have no colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(target, width, height);
  if (bitmap == nullptr) return false;
  HGDIOBJ previous = ::SelectObject(buffer_dc_, bitmap);
  // The first time, previous is the DC's own bitmap, kept for the destructor. Later it is the old
  // buffer, now deselected and free to be deleted.
  if (buffer_ == nullptr) {
    buffer_old_ = previous;
  } else {
    ::DeleteObject(buffer_);
  }
  buffer_ = bitmap;
  buffer_width_ = width;
  buffer_height_ = height;
  return true;
}

// Without a drawing the message in the middle; with one, the notice along the top.
void DrawingCanvas::PaintText(HDC dc, const RECT& area, const std::wstring& text, bool centred) {
  // At 144 DPI the 12 pixels become 12 * 144 / 96 = 18.
  const int margin = ::MulDiv(kTextMargin, static_cast<int>(::GetDpiForWindow(window_)), 96);
  RECT box{area.left + margin, area.top + margin, area.right - margin, area.bottom - margin};
  HGDIOBJ old_font = font_ != nullptr ? ::SelectObject(dc, font_) : nullptr;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, GdiColour(PenRgb(kForegroundAci, kLook)));
  const UINT format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
  // DT_VCENTER works only for single lines, so wrapped text is measured first. In a canvas 400
  // high at 96 DPI the box runs from 12 to 388; text 36 high moves the top by (376 - 36) / 2 = 170
  // to 182.
  if (centred) {
    RECT measured = box;
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    box.top += (box.bottom - box.top - height) / 2;
  }
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
  if (old_font != nullptr) ::SelectObject(dc, old_font);
}

}  // namespace korvane::win32
