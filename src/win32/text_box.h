#pragma once

// The boxes that show a text above a row of buttons: the confirmation box and the plain message
// box. They are dialogs of the program's own, so that their buttons carry the program's German
// captions on a Windows in any language.

#include <windows.h>

#include <string>
#include <vector>

#include "win32/modal_dialog.h"

namespace korvane::win32 {

struct TextBoxButton {
  int id = 0;
  std::string caption;
};

class TextBox : public ModalDialog {
 public:
  // The first button is the default; Escape and the close box give IDCANCEL.
  TextBox(const wchar_t* window_class, const std::string& caption, std::string text,
          std::vector<TextBoxButton> buttons, LPCWSTR system_icon);

  // The ID of the button that closed the box; IDCANCEL for Escape and the close box.
  int Answer() const { return answer_; }

 protected:
  HWND CreateControls() override;
  void OnCommand(int id, int code) override;

 private:
  std::string text_;
  std::vector<TextBoxButton> buttons_;
  LPCWSTR system_icon_;
  int answer_ = IDCANCEL;
};

}  // namespace korvane::win32
