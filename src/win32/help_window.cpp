// The help window "Hilfe" with the short description; its text is replaced at every showing.

#include "win32/control_text.h"
#include "win32/modal_dialog.h"
#include "win32/modal_window_ids.h"
#include "win32/modal_windows.h"

namespace korvane::win32 {
namespace {

namespace ids = help_window_ids;

constexpr int kWidth = 559;
constexpr int kHeight = 329;
// The button's height of 25 with 7 above and 7 below makes 39, which leaves the text 290 of the
// 329.
constexpr int kStripHeight = 39;

class HelpWindow : public ModalDialog {
 public:
  explicit HelpWindow(const std::string& text)
      : ModalDialog({kHelpWindowClass, "Hilfe", kWidth, kHeight, L"Tahoma", false, true}),
        text_(WithCrLfLineEnds(text)) {}

 protected:
  HWND CreateControls() override {
    AddControl(L"EDIT", text_, ids::kText,
               WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL,
               {0, 0, kWidth, kHeight - kStripHeight});
    return AddButton("OK", ids::kOk, {(kWidth - 75) / 2, kHeight - kStripHeight + 7, 75, 25}, true);
  }

  void OnCommand(int id, int code) override {
    // IDCANCEL, the standard ID for Escape in a dialog, ends the window just as a click on "OK"
    // does.
    if (code == BN_CLICKED && (id == ids::kOk || id == IDCANCEL)) End();
  }

 private:
  // Kept with CR LF line ends, since an edit control does not by default break lines at a lone LF.
  std::string text_;
};

}  // namespace

void ShowHelpWindow(HWND owner, const std::string& text) {
  HelpWindow window(text);
  window.Run(owner);
}

}  // namespace korvane::win32
