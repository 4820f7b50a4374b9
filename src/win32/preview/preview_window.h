#pragma once

// The preview of a DXF file, drawn with GDI from the drawing model, in a window of its own beside
// the main window.

#include <windows.h>

#include <string>

namespace korvane::win32 {

// Opens the preview of the DXF file at dxf_path (UTF-8) and returns at once; the window lives
// until the user closes it.
void OpenPreviewWindow(HWND owner, const std::string& dxf_path);

}  // namespace korvane::win32
