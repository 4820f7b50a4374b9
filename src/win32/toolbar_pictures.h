#pragma once

// The three toolbar pictures, drawn with GDI: "Add" and "Convert" in red letters on a green field
// inside a yellow frame with a thin red border, "Stop" in yellow letters on a red field inside a
// yellow and green frame.

#include <windows.h>

namespace korvane::win32 {

enum class ToolbarPicture { Add, Convert, Stop };

// The picture's size at 96 dots per inch.
SIZE ToolbarPictureSize(ToolbarPicture picture);

// A new bitmap of the picture at dpi dots per inch; the caller owns it (DeleteObject).
HBITMAP DrawToolbarPicture(ToolbarPicture picture, int dpi);

}  // namespace korvane::win32
