#pragma once

// Texts between the program's UTF-8 and the controls' UTF-16.

#include <windows.h>

#include <string>

namespace korvane::win32 {

// The window's text as UTF-8.
std::string WindowText(HWND window);

// An edit control starts a line only at CR LF: a lone LF (or CR) becomes CR LF.
std::string WithCrLfLineEnds(const std::string& text);

}  // namespace korvane::win32
