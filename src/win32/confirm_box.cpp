// The confirmation box titled "Bestätigen".

#include "win32/modal_window_ids.h"
#include "win32/modal_windows.h"
#include "win32/text_box.h"

namespace korvane::win32 {

// Both button pairs use the same two ids, so one comparison serves for "OK" and "Ja" alike.
// Whatever other answer the box ends with counts as a refusal.
bool ShowConfirmBox(HWND owner, const std::string& text, ConfirmButtons buttons) {
  const bool ok_pair = buttons == ConfirmButtons::OkCancel;
  TextBox box(kConfirmBoxClass, "Bestätigen", text,
              {{text_box_ids::kFirstButton, ok_pair ? "OK" : "&Ja"},
               {text_box_ids::kSecondButton, ok_pair ? "Abbrechen" : "&Nein"}},
              IDI_QUESTION);
  box.Run(owner);
  return box.Answer() == text_box_ids::kFirstButton;
}

}  // namespace korvane::win32
