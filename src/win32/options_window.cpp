// The options window "Optionen". Nothing reads its controls, so all of them are disabled or
// hidden and only "OK" and "Abbrechen" respond; both close it.

#include "win32/modal_dialog.h"
#include "win32/modal_window_ids.h"
#include "win32/modal_windows.h"

namespace korvane::win32 {
namespace {

namespace ids = options_window_ids;

constexpr const char* kSourceWindowItems[] = {"aus allen Fenstern  übersetzen",
                                              "nur aus CAD-Fenster", "nur aus CAM-Fenster"};
constexpr const char* kSourceElementItems[] = {"alle Elemente übersetzen",
                                               "CAD-Elemente übersetzen",
                                               "CAM-Elemente übersetzen"};
constexpr COLORREF kAqua = RGB(0, 255, 255);

// The object lives on the stack of ShowOptionsWindow and is gone once Run returns. The checks set
// below are only shown: no value is read back and none is kept for the next time.
class OptionsWindow : public ModalDialog {
 public:
  // The braces fill DialogLook in the order of its fields, so a new field in the middle of that
  // struct would shift these values. The last two are the small title bar and the close box.
  OptionsWindow()
      : ModalDialog({kOptionsWindowClass, "Optionen", 462, 314, L"Tahoma", true, true}),
        aqua_(CreateSolidBrush(kAqua)) {}
  ~OptionsWindow() override { DeleteObject(aqua_); }
  OptionsWindow(const OptionsWindow&) = delete;
  OptionsWindow& operator=(const OptionsWindow&) = delete;

 protected:
  HWND CreateControls() override {
    AddSourceData();
    AddColours();
    // OK is the default button and, being returned, also has the focus first.
    HWND ok = AddButton("OK", ids::kOk, {290, 280, 75, 25}, true);
    AddButton("Abbrechen", ids::kCancel, {379, 280, 75, 25});
    return ok;
  }

  // BN_CLICKED is 0, the code the dialog manager also sends with IDCANCEL for Escape, so one test
  // covers mouse and keyboard.
  void OnCommand(int id, int code) override {
    if (code == BN_CLICKED && (id == ids::kOk || id == ids::kCancel)) End();
  }

  HBRUSH ControlColours(HDC dc, HWND control) override {
    if (control != Item(ids::kCamColourEdit)) return nullptr;
    // The edit paints the cells behind its text in the DC's background colour and the rest with
    // the returned brush; both have to be the same aqua.
    SetBkColor(dc, kAqua);
    return aqua_;
  }

 private:
  void AddSourceData() {
    AddGroup("Quelldaten", ids::kSourceDataGroup, {8, 8, 446, 200});
    AddGroup("", ids::kSourceWindowsGroup, {12, 28, 218, 105});
    // The items start at 44 and step by 28, so their tops are 44, 72 and 100. The last ends at
    // 120, inside the group, which ends at 28 + 105 = 133.
    AddRadioItems(kSourceWindowItems, 3, ids::kFirstSourceWindowsItem, {17, 44, 212, 20}, 28);
    AddGroup("", ids::kSourceElementsGroup, {234, 28, 218, 105});
    AddRadioItems(kSourceElementItems, 3, ids::kFirstSourceElementsItem, {239, 44, 212, 20}, 28);
    AddControl(L"BUTTON", "Layer beibehalten", ids::kKeepLayers, BS_AUTOCHECKBOX | WS_TABSTOP,
               {24, 148, 200, 17});
    // CheckDlgButton finds a control by its ID, so this has to follow the creation of the
    // controls. The second element item, index 1, is the one checked.
    CheckDlgButton(Handle(), ids::kFirstSourceWindowsItem, BST_CHECKED);
    CheckDlgButton(Handle(), ids::kFirstSourceElementsItem + 1, BST_CHECKED);
    CheckDlgButton(Handle(), ids::kKeepLayers, BST_CHECKED);
    const int disabled[] = {ids::kSourceDataGroup, ids::kSourceWindowsGroup,
                            ids::kSourceElementsGroup, ids::kKeepLayers};
    for (int id : disabled) EnableWindow(Item(id), FALSE);
    // The bound is the item count given to AddRadioItems above; the two have to change together.
    for (int index = 0; index < 3; ++index) {
      EnableWindow(Item(ids::kFirstSourceWindowsItem + index), FALSE);
      EnableWindow(Item(ids::kFirstSourceElementsItem + index), FALSE);
    }
  }

  // The colour group is hidden; it is built all the same, disabled, as the window has it.
  void AddColours() {
    // This group reaches to 308 across and 304 down, over the corner of the OK button at 290, 280.
    // Being hidden, it does not show there.
    AddGroup("Farben (Vordergrund)", ids::kColoursGroup, {8, 214, 300, 90});
    AddControl(L"BUTTON", "Farben generieren", ids::kGenerateColours, BS_AUTOCHECKBOX | WS_TABSTOP,
               {24, 236, 200, 17});
    CheckDlgButton(Handle(), ids::kGenerateColours, BST_CHECKED);
    AddLabel("CAM-Farbe", ids::kCamColourLabel, {24, 266, 70, 14});
    AddControl(L"EDIT", "", ids::kCamColourEdit, WS_TABSTOP, {104, 262, 60, 21}, WS_EX_CLIENTEDGE);
    const int colour_controls[] = {ids::kColoursGroup, ids::kGenerateColours, ids::kCamColourLabel,
                                   ids::kCamColourEdit};
    for (int id : colour_controls) {
      EnableWindow(Item(id), FALSE);
      ShowWindow(Item(id), SW_HIDE);
    }
  }

  HBRUSH aqua_;
};

}  // namespace

void ShowOptionsWindow(HWND owner) {
  OptionsWindow window;
  window.Run(owner);
}

}  // namespace korvane::win32
