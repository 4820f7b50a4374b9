#pragma once

// The main window: the toolbar with its three pictures and the progress display, the job grid,
// the debug panes and the messages pane under the main menu. It owns the window logic and hands
// it every menu command, key and event; the logic shows its state through the window layer,
// which reaches the controls through this class.

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "desktop/main_window_logic.h"
#include "win32/job_grid.h"

namespace korvane::win32 {

class Win32WindowLayer;

// Posted to the main window when the window layer holds changes to show.
inline constexpr UINT kShowPendingMessage = WM_APP + 1;
// Posted once the window is first shown: the files named on the command line come then.
inline constexpr UINT kOpenStartPathsMessage = WM_APP + 2;

class MainWindow {
 public:
  // Creates the window (hidden) and runs OnCreate once the controls exist.
  MainWindow(Win32WindowLayer& layer, FileSystem& fs, Clock& clock, ConversionEngine& engine,
             const std::vector<std::string>& args, const std::string& program_path);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Shows the window, centred on its screen the first time.
  void Show(int show_command);

  HWND Handle() const { return window_; }
  MainWindowLogic& Logic() { return logic_; }
  JobGrid& Grid() { return grid_; }
  int Dpi() const { return dpi_; }

  // What the window layer changes.
  void SetControlVisible(Control control, bool visible);
  void MoveStopPictureToAddPicture();
  void SetMessages(const std::string& text);
  void AppendMessages(const std::string& text);
  void ShowDebugLines(const TextLines& source_lines, const LineRange& command_lines);
  void ShowProgress(const ProgressView& progress);
  void HideProgress();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR id, DWORD_PTR self);
  LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls();
  HWND AddControl(const wchar_t* window_class, DWORD style, int id, const wchar_t* text = L"");
  void ApplyDpi(int dpi);
  void Layout();
  void Command(int id, int notification);
  void RunMenuItem(MenuItem item);
  void KeyFromWindow(WPARAM virtual_key, bool on_grid);
  // Tab from a control: the grid, the debug panes when shown, the messages pane, in turn.
  void FocusAfter(HWND control);
  void DroppedFiles(HDROP drop);
  void FirstShow();
  int Scaled(int value) const { return MulDiv(value, dpi_, 96); }

  Win32WindowLayer& layer_;
  MainWindowLogic logic_;
  JobGrid grid_;
  HWND window_ = nullptr;
  HWND add_picture_ = nullptr;
  HWND convert_picture_ = nullptr;
  HWND stop_picture_ = nullptr;
  HWND progress_bar_ = nullptr;
  HWND progress_counter_ = nullptr;
  HWND time_left_ = nullptr;
  HWND source_pane_ = nullptr;
  HWND command_pane_ = nullptr;
  HWND messages_pane_ = nullptr;
  HFONT font_ = nullptr;
  HBITMAP pictures_[3] = {};
  int dpi_ = 96;
  // The "Stop" picture's left edge at 96 dots per inch: its own place until the window is
  // shown, then the "Add" picture's.
  int stop_left_ = 152;
  bool debug_panes_visible_ = true;
  bool progress_marquee_ = false;
  bool shown_ = false;
  // The control that had the focus when the window was last deactivated: it gets it back.
  HWND focus_before_ = nullptr;
};

}  // namespace korvane::win32
