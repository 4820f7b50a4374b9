#pragma once

#include <windows.h>

// After windows.h, which it needs.
#include <commctrl.h>

#include <functional>
#include <vector>

#include "drawing/preview_drawing.h"

namespace korvane::win32 {

// The preview's list of layers: one row per layer with its colour and a check box that shows or
// hides it, in a report list view without header.
class LayerList {
 public:
  LayerList() = default;
  ~LayerList();
  LayerList(const LayerList&) = delete;
  LayerList& operator=(const LayerList&) = delete;

  HWND Create(HWND parent, int id);
  HWND Window() const { return window_; }

  // The rows of the drawing's layers, checked as each is initially visible; swatch_size is the
  // side of a colour swatch in pixels (it follows the monitor's DPI).
  void Fill(const std::vector<PreviewLayer>& layers, int swatch_size);
  // New swatches of this size for the rows there are; their check boxes stay as they are.
  void ResizeSwatches(const std::vector<PreviewLayer>& layers, int swatch_size);
  void Clear();
  // The one column spans the list's width.
  void FitColumn();

  // The parent hands its WM_NOTIFY from the list here; true when it was a check box's change.
  bool OnNotify(const NMHDR& header);

  // A check box was changed (by the user or by a message to the list).
  std::function<void(int layer, bool visible)> layer_checked;

 private:
  HIMAGELIST MakeSwatches(const std::vector<PreviewLayer>& layers, int size) const;
  void UseSwatches(HIMAGELIST swatches);

  HWND window_ = nullptr;
  HIMAGELIST swatches_ = nullptr;
  // While the rows are put in, their check boxes' first states are no user's changes.
  bool filling_ = false;
};

}  // namespace korvane::win32
