#pragma once

// The frame every modal window of the program is built on. The dialog manager runs it
// (DialogBoxIndirectParamW over an empty in-memory template: the owner disabled, a loop of its
// own, Tab, arrows, mnemonics, Enter and Escape), and the window's controls are created in
// pixels as the layouts give them, scaled for the DPI of the owner's monitor.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace korvane::win32 {

// A place in the window's client area, in pixels at 96 DPI.
struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct DialogLook {
  const wchar_t* window_class = nullptr;  // registered once, found by tests
  std::string caption;
  int client_width = 0;  // at 96 DPI
  int client_height = 0;
  const wchar_t* font_face = L"Tahoma";  // at 11 pixels, scaled for the DPI
  bool tool_window = false;              // the small title bar
  bool close_box = true;
};

class ModalDialog {
 public:
  explicit ModalDialog(DialogLook look);
  virtual ~ModalDialog();
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  // Shows the window owned by owner, centred on owner's monitor, and returns when End is called.
  void Run(HWND owner);

 protected:
  // Creates the controls; returns the control that gets the focus first (nullptr: the first
  // control in the tab order).
  virtual HWND CreateControls() = 0;
  // A button click or other notification; also IDOK for Enter with no default button and
  // IDCANCEL for Escape and for the close box.
  virtual void OnCommand(int id, int code) = 0;
  // True where the close box and Alt+F4 do nothing.
  virtual bool IgnoresClose() const { return false; }
  // Colours of the window's background and of a control; nullptr keeps the system's.
  virtual HBRUSH ControlColours(HDC /*dc*/, HWND /*control*/) { return nullptr; }
  virtual HBRUSH BackgroundBrush() { return nullptr; }
  // The pointer over a control; true when it was set.
  virtual bool SetPointer(HWND /*control*/) { return false; }

  // Ends the modal loop; Run returns.
  void End();

  HWND AddControl(const wchar_t* control_class, const std::string& text, int id, DWORD style,
                  Box box, DWORD ex_style = 0);
  HWND AddButton(const std::string& text, int id, Box box, bool default_button = false);
  HWND AddLabel(const std::string& text, int id, Box box, DWORD style = 0);
  HWND AddGroup(const std::string& caption, int id, Box box);
  // Radio items one below the other, the first one starting a group and a tab stop.
  void AddRadioItems(const char* const* captions, int count, int first_id, Box first_box,
                     int spacing);

  HWND Item(int id) const;
  std::string ItemText(int id) const;
  void SetItemText(int id, const std::string& text);

  // The client size at 96 DPI, for a window that sizes itself to its contents in CreateControls.
  void SetClientSize(int width, int height);
  // The size of a text in the window's font, at 96 DPI; lines longer than max_width wrap.
  SIZE MeasureText(const std::string& text, int max_width) const;

  HWND Handle() const { return window_; }
  // A font like the window's own, underlined; owned by the dialog.
  HFONT UnderlinedFont();
  int Scale(int pixels) const;

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Initialise(HWND window);
  void PlaceCentred();
  // The window moved to a monitor of another DPI: fonts, controls and frame follow it.
  void Rescale(UINT dpi, const RECT& suggested);

  DialogLook look_;
  HWND owner_ = nullptr;
  HWND window_ = nullptr;
  UINT dpi_ = 96;
  HFONT font_ = nullptr;
  HFONT underlined_font_ = nullptr;
  // Every control with its place at 96 DPI, to lay them out again at another DPI.
  std::vector<std::pair<HWND, Box>> placed_;
};

}  // namespace korvane::win32
