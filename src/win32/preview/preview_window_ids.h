#pragma once

// The names by which tests (and accessibility tools) find the parts of the preview window: its
// window class, and the control IDs of its children.

namespace korvane::win32 {

inline constexpr wchar_t kPreviewWindowClass[] = L"KorvanePreviewWindow";
inline constexpr wchar_t kDrawingCanvasClass[] = L"KorvaneDrawingCanvas";

// The list of layers, a report list view with one check box per layer.
inline constexpr int kPreviewLayerListId = 101;
// The drawing area. Its window text is the message shown in place of a drawing, or with a
// drawing the notice above it (empty when there is none). It answers WM_PRINTCLIENT with the
// picture it shows.
inline constexpr int kPreviewCanvasId = 102;
// The status bar: part 0 the pointer's drawing coordinates, part 1 the counts of elements and
// layers.
inline constexpr int kPreviewStatusBarId = 103;

}  // namespace korvane::win32
