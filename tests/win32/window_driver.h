#pragma once

// Drives a modal window as a user would, from a second thread, while the test's own thread
// shows it: find the window by its class, read its texts, set its edits, click its buttons and
// press keys through window messages.

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace korvane::testing {

// A plain top-level window that owns the windows under test.
class OwnerWindow {
 public:
  OwnerWindow();
  ~OwnerWindow();
  OwnerWindow(const OwnerWindow&) = delete;
  OwnerWindow& operator=(const OwnerWindow&) = delete;
  HWND handle() const { return window_; }

 private:
  HWND window_ = nullptr;
};

struct DriveOutcome {
  bool found = false;   // a window of the class appeared
  bool closed = false;  // and closed after the action, without help
};

// Runs show on this thread; once a visible window of window_class appears, runs action(window)
// on a second thread and waits for the window to close. A window that stays open is closed with
// IDCANCEL, so that a failing test does not hang.
DriveOutcome DriveWhileShown(const wchar_t* window_class, const std::function<void(HWND)>& action,
                             const std::function<void()>& show);

// The first visible top-level window of the class, waited for up to a few seconds.
HWND WaitForWindow(const wchar_t* window_class);
// Polls until condition holds, up to a few seconds; false if it never did.
bool WaitUntil(const std::function<bool()>& condition);

std::string TextOf(HWND window);
std::string ItemTextOf(HWND dialog, int id);
void SetItemTextOf(HWND dialog, int id, const std::string& text);
// Clicks a button through the message queue, so that a click that opens another modal window
// does not hold this thread.
void Click(HWND dialog, int id);
// A key pressed in the control that has the focus in the dialog's thread.
void PressKey(HWND dialog, WPARAM virtual_key);
// A character typed there, as a mnemonic is.
void TypeCharacter(HWND dialog, wchar_t character);
// The close box, Alt+F4 and the system menu's "Close" all end in this command.
void PressCloseBox(HWND dialog);
HWND FocusOf(HWND dialog);
SIZE ClientSizeOf(HWND window);

// Saves the window as it is on the screen to KORVANE_SCREENSHOT_DIR/name.bmp, if that is set.
void SaveScreenshot(HWND window, const std::string& name);

}  // namespace korvane::testing
