#pragma once

// What the Win32 GUI tests use to drive the real windows as a user would: through window
// messages, on the program's own thread. Modal windows run their own message loops; the
// answerer's timer fires inside them, finds the window it waits for and answers it.

#include <windows.h>

#include <commctrl.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace korvane::testing {

// Runs every message waiting for this thread's windows.
void PumpMessages();

std::string WindowTextUtf8(HWND window);
// The text of a cell of a list view, as LVM_GETITEMTEXT reads it.
std::string ListCellText(HWND list, int row, int column);
std::string ListColumnTitle(HWND list, int column);
// The caption of a menu's item at position.
std::string MenuItemCaption(HMENU menu, int position);

// A key pressed in a control: the key-down message as the keyboard sends it.
void SendKey(HWND control, UINT virtual_key);

// Posts a drop of these files and folders (UTF-8) on the window, as Explorer does.
void PostDrop(HWND window, const std::vector<std::string>& paths);

// The visible top-level window of this thread with the window class, other than except.
HWND FindThreadWindow(const wchar_t* window_class, HWND except = nullptr);
// The first visible top-level window of this thread that is not the main window.
HWND FindOtherThreadWindow(HWND main_window);

// The tooltip control that shows tips for the tool window tool; and its text
// for the tool now, as the tooltip asks the owner for it.
HWND GridTooltip(HWND tool);
std::string TooltipText(HWND tooltip, HWND tool);

// How many pixels of the window's client area have the colour (0xRRGGBB), as WM_PRINTCLIENT
// draws it; and the box around every pixel that has not the background colour.
int PixelsOfColour(HWND window, unsigned colour);
RECT DrawnBox(HWND window, unsigned background);

// A double-click with the left button at a point of the window's client area.
void DoubleClick(HWND window, POINT point);

// Answers modal windows in the order they come: each step waits until its window is found,
// then acts on it.
class ModalAnswerer {
 public:
  using Find = std::function<HWND()>;
  using Act = std::function<void(HWND window)>;

  ModalAnswerer();
  ~ModalAnswerer();
  ModalAnswerer(const ModalAnswerer&) = delete;
  ModalAnswerer& operator=(const ModalAnswerer&) = delete;

  void Then(Find find, Act act);
  // Steps still waiting for their window.
  std::size_t Waiting() const { return steps_.size(); }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void Tick();

  struct Step {
    Find find;
    Act act;
  };
  HWND timer_window_ = nullptr;
  std::deque<Step> steps_;
};

}  // namespace korvane::testing
