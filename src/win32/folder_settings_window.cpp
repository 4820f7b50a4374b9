// The folder settings window "Ordnereeinstellungen": the folder texts and the target-folder
// mode. Its edits are enabled by the selected mode; "Hilfe" shows the examples and leaves the
// window open; only "Speichern" confirms.

#include "desktop/folder_settings_rules.h"
#include "win32/modal_dialog.h"
#include "win32/modal_window_ids.h"
#include "win32/modal_windows.h"

namespace korvane::win32 {
namespace {

namespace ids = folder_settings_ids;

// The position of a caption is the mode index, and its radio button has the id kFirstModeItem plus
// that index. A new mode needs a caption here and a free id after the last one.
constexpr int kModeItems = 3;
constexpr const char* kModeCaptions[kModeItems] = {
    "(1) Zielordner = Ordner der Quelldatei",
    "(2) Zielordner absolut",
    "(3) Erstelle automatisch Unterordner im Zielordner",
};

class FolderSettingsWindow : public ModalDialog {
 public:
  explicit FolderSettingsWindow(const FolderSettingsValues& initial)
      : ModalDialog({kFolderSettingsWindowClass, "Ordnereeinstellungen", 496, 234, L"MS Sans Serif",
                     true, true}),
        initial_(initial) {}

  FolderSettingsResult Result() const { return result_; }

 protected:
  HWND CreateControls() override {
    AddLabel("Quellordner:", ids::kSourceFolderLabel, {8, 8, 480, 14});
    HWND first = AddControl(L"EDIT", initial_.source_folder, ids::kSourceFolderEdit,
                            WS_TABSTOP | ES_AUTOHSCROLL, {8, 24, 480, 21}, WS_EX_CLIENTEDGE);
    AddLabel("Zielordner:", ids::kTargetFolderLabel, {8, 52, 480, 14});
    AddControl(L"EDIT", initial_.target_folder, ids::kTargetFolderEdit, WS_TABSTOP | ES_AUTOHSCROLL,
               {8, 68, 480, 21}, WS_EX_CLIENTEDGE);
    AddGroup("Zielordner", ids::kModeGroup, {8, 104, 385, 121});
    AddRadioItems(kModeCaptions, kModeItems, ids::kFirstModeItem, {20, 126, 365, 20}, 30);
    AddButton("Hilfe", ids::kHelp, {413, 112, 75, 25});
    AddButton("Abbrechen", ids::kCancel, {413, 152, 75, 25});
    AddButton("Speichern", ids::kSave, {413, 192, 75, 25});
    // An index outside 0 to 2 leaves all buttons unchecked; SelectedIndex then gives -1 until the
    // user picks a mode.
    if (initial_.mode_index >= 0 && initial_.mode_index < kModeItems) {
      CheckRadioButton(Handle(), ids::kFirstModeItem, ids::kFirstModeItem + kModeItems - 1,
                       ids::kFirstModeItem + initial_.mode_index);
    }
    // Must follow the radio setup, because it reads the mode back from the buttons.
    EnableFolderEdits();
    // A disabled first edit cannot take the focus; the dialog manager then picks the next stop.
    return IsWindowEnabled(first) ? first : nullptr;
  }

  void OnCommand(int id, int code) override {
    if (code != BN_CLICKED) return;
    // The ids of the radio buttons are consecutive, so one range test covers them all. The edits
    // follow the newly selected mode at once.
    if (id >= ids::kFirstModeItem && id < ids::kFirstModeItem + kModeItems) {
      EnableFolderEdits();
    } else if (id == ids::kHelp) {
      ShowMessageBox(Handle(), FolderSettingsHelpText());
    } else if (id == ids::kSave || id == ids::kCancel) {
      // The controls are read before the window is ended. Cancelling hands over the current values
      // too, so the caller must look at the first member before using them; a disabled edit still
      // delivers its text.
      result_ = {id == ids::kSave,
                 {ItemText(ids::kSourceFolderEdit), ItemText(ids::kTargetFolderEdit),
                  SelectedIndex()}};
      End();
    }
  }

 private:
  // Asks the buttons themselves, so there is no separate copy of the mode to keep in step. Gives
  // -1 when none is checked.
  int SelectedIndex() const {
    for (int index = 0; index < kModeItems; ++index) {
      if (IsDlgButtonChecked(Handle(), ids::kFirstModeItem + index) == BST_CHECKED) return index;
    }
    return -1;
  }

  void EnableFolderEdits() {
    // Which mode opens which edit is decided outside the window, in FolderEditsEnabled; it also
    // has to cope with -1.
    const FolderEditEnabling enabling = FolderEditsEnabled(SelectedIndex());
    EnableWindow(Item(ids::kSourceFolderEdit), enabling.source_folder ? TRUE : FALSE);
    EnableWindow(Item(ids::kTargetFolderEdit), enabling.target_folder ? TRUE : FALSE);
  }

  FolderSettingsValues initial_;
  FolderSettingsResult result_;
};

}  // namespace

// The window works on its own copy of initial, so the caller's values stay as they were and
// changes come back only in the result, read after Run has returned.
FolderSettingsResult ShowFolderSettingsWindow(HWND owner, const FolderSettingsValues& initial) {
  FolderSettingsWindow window(initial);
  window.Run(owner);
  return window.Result();
}

}  // namespace korvane::win32
