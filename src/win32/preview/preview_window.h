#pragma once

// The preview of a DXF file, drawn with GDI from the drawing model, in a window of its own beside
// the main window.

#include <windows.h>

#include <string>

namespace korvane::win32 {

// Opens the preview of the DXF file at dxf_path (UTF-8) and returns at once; the window lives
// until the user closes it.
void OpenPreviewWindow(HWND owner, const std::string& dxf_path);

// Where a new preview opens at dpi dots per inch: its size scaled, but no larger than the work
// area of the screen it opens on, and centred on that area.
RECT PreviewPlacement(int dpi, const RECT& work_area);

}  // namespace korvane::win32
