// The add-folder window "Add Ordner": the folder whose tree of FMC files is added. Only "OK"
// confirms; "Abbrechen", Escape and the close box leave it unconfirmed.

#include "win32/modal_dialog.h"
#include "win32/modal_window_ids.h"
#include "win32/modal_windows.h"

namespace korvane::win32 {
namespace {

namespace ids = add_folder_ids;

class AddFolderWindow : public ModalDialog {
 public:
  explicit AddFolderWindow(const std::string& initial_text)
      : ModalDialog({kAddFolderWindowClass, "Add Ordner", 614, 119, L"Tahoma", true, true}),
        initial_text_(initial_text) {}

  AddFolderResult Result() const { return result_; }

 protected:
  HWND CreateControls() override {
    AddLabel(
        "Alle FMC-Dateien  dieses Ordners und aller Unterordner  zur Tabelle hinzufügen "
        "( C:\\FMC\\ ) :",
        ids::kLabel, {16, 13, 577, 14});
    HWND edit = AddControl(L"EDIT", initial_text_, ids::kFolderEdit, WS_TABSTOP | ES_AUTOHSCROLL,
                           {16, 32, 577, 21}, WS_EX_CLIENTEDGE);
    AddButton("OK", ids::kOk, {425, 72, 75, 25}, true);
    AddButton("Abbrechen", ids::kCancel, {520, 72, 73, 25});
    SendMessageW(edit, EM_SETSEL, 0, -1);
    return edit;
  }

  void OnCommand(int id, int code) override {
    if (code != BN_CLICKED || (id != ids::kOk && id != ids::kCancel)) return;
    // The text is read however the window closes: the caller keeps it only when confirmed.
    result_ = {id == ids::kOk, ItemText(ids::kFolderEdit)};
    End();
  }

 private:
  std::string initial_text_;
  AddFolderResult result_;
};

}  // namespace

AddFolderResult ShowAddFolderWindow(HWND owner, const std::string& initial_text) {
  AddFolderWindow window(initial_text);
  window.Run(owner);
  return window.Result();
}

}  // namespace korvane::win32
