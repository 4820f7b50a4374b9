#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/drawing_look.h"
#include "drawing/preview_drawing.h"
#include "drawing/view_navigation.h"
#include "win32/preview/gdi_drawing_painter.h"

namespace korvane::win32 {

// The drawing area of the preview, a child window: the drawing on the dark field, painted into
// a back buffer and copied to the screen in one piece, so that nothing flickers. The wheel
// zooms about the pointer, dragging with the left or middle button pans, Home fits the drawing
// again. Instead of a drawing it can show a message; with a drawing, a notice at its top.
class DrawingCanvas {
 public:
  DrawingCanvas() = default;
  ~DrawingCanvas();
  DrawingCanvas(const DrawingCanvas&) = delete;
  DrawingCanvas& operator=(const DrawingCanvas&) = delete;

  // The window, as child id of parent; null when it could not be created.
  HWND Create(HWND parent, int id);
  HWND Window() const { return window_; }

  void SetDrawing(std::shared_ptr<const PreviewDrawing> drawing, const std::string& notice);
  void ShowMessage(const std::string& message);
  void SetLayerVisible(int layer, bool visible);
  void FitToExtents();
  // The font of the message and notice; the caller keeps it alive.
  void SetFont(HFONT font);

  // The drawing coordinates under the pointer, and the pointer leaving the canvas.
  std::function<void(double x, double y, double pixels_per_unit)> pointer_moved;
  std::function<void()> pointer_left;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void OnMouseMove(int x, int y);
  void OnWheel(int screen_x, int screen_y, int delta);
  void Render(HDC target);
  bool EnsureBuffer(HDC target, int width, int height);
  void PaintText(HDC dc, const RECT& area, const std::wstring& text, bool centred);
  void Repaint();

  HWND window_ = nullptr;
  std::shared_ptr<const PreviewDrawing> drawing_;
  std::vector<bool> layer_visible_;
  ViewNavigation navigation_;
  GdiDrawingPainter painter_;
  std::wstring text_;  // the message without a drawing, the notice with one
  HFONT font_ = nullptr;
  bool tracking_leave_ = false;
  // The back buffer, kept while the size stays.
  HDC buffer_dc_ = nullptr;
  HBITMAP buffer_ = nullptr;
  HGDIOBJ buffer_old_ = nullptr;
  int buffer_width_ = 0;
  int buffer_height_ = 0;
};

}  // namespace korvane::win32
