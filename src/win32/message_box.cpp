// The plain message box with its "OK" button.

#include "win32/modal_window_ids.h"
#include "win32/modal_windows.h"
#include "win32/text_box.h"

namespace korvane::win32 {

void ShowMessageBox(HWND owner, const std::string& text) {
  TextBox box(kMessageBoxClass, "Korvane", text, {{text_box_ids::kFirstButton, "OK"}}, nullptr);
  box.Run(owner);
}

}  // namespace korvane::win32
