// The prompt "Dateischreibfehler" for a target that exists: it closes only with one of its four
// answers. Escape answers "Abbrechen"; it has no close box, and Alt+F4 does nothing.

#include "win32/control_text.h"
#include "win32/modal_dialog.h"
#include "win32/modal_window_ids.h"
#include "win32/modal_windows.h"

namespace korvane::win32 {
namespace {

namespace ids = overwrite_prompt_ids;

class OverwritePrompt : public ModalDialog {
 public:
  explicit OverwritePrompt(const std::string& text)
      : ModalDialog(
            {kOverwritePromptClass, "Dateischreibfehler", 604, 136, L"Tahoma", true, false}),
        text_(WithCrLfLineEnds(text)) {}

  OverwriteAnswer Answer() const { return answer_; }

 protected:
  HWND CreateControls() override {
    // Read-only edits draw in the button-face colour; this one takes no focus.
    AddControl(L"EDIT", text_, ids::kMessage,
               ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | WS_HSCROLL, {8, 8, 586, 65},
               WS_EX_CLIENTEDGE);
    AddButton("Überschreiben", ids::kOverwrite, {97, 95, 105, 25});
    AddButton("Alle überschreiben", ids::kOverwriteAll, {225, 95, 105, 25});
    HWND skip = AddButton("Überspringen", ids::kSkip, {369, 95, 105, 25}, true);
    AddButton("Abbrechen", ids::kCancel, {489, 95, 105, 25});
    return skip;
  }

  void OnCommand(int id, int code) override {
    if (code != BN_CLICKED) return;
    switch (id) {
      case ids::kOverwrite:
        Close(OverwriteAnswer::Overwrite);
        break;
      case ids::kOverwriteAll:
        Close(OverwriteAnswer::OverwriteAll);
        break;
      case ids::kSkip:
        Close(OverwriteAnswer::Skip);
        break;
      case ids::kCancel:
        Close(OverwriteAnswer::Cancel);
        break;
      default:
        break;
    }
  }

  bool IgnoresClose() const override { return true; }

 private:
  void Close(OverwriteAnswer answer) {
    answer_ = answer;
    End();
  }

  std::string text_;
  OverwriteAnswer answer_ = OverwriteAnswer::Cancel;
};

}  // namespace

OverwriteAnswer ShowOverwritePrompt(HWND owner, const std::string& text) {
  OverwritePrompt prompt(text);
  prompt.Run(owner);
  return prompt.Answer();
}

}  // namespace korvane::win32
