#pragma once

// The window layer of the Win32 program: every call of the logic reaches the main window, its
// menu, the modal windows (modal_windows.h) or the preview (preview/preview_window.h).
// Changes that follow every file of a batch (cells, the selected row, progress, appended
// messages) are kept and shown once per round of events, as the Qt program does.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/window_layer.h"

namespace korvane::win32 {

class MainWindow;

class Win32WindowLayer : public WindowLayer {
 public:
  // The system's file dialogs can be replaced by hooks, so that tests drive the program without
  // them; so can the desktop's handler of addresses.
  using OpenDialogHook = std::function<std::vector<std::string>(const FileDialogRequest&)>;
  using SaveDialogHook = std::function<std::string(const FileDialogRequest&)>;
  using OpenUrlHook = std::function<void(const std::string&)>;

  void AttachMainWindow(MainWindow* window) { main_window_ = window; }
  void SetOpenDialogHook(OpenDialogHook hook) { open_dialog_hook_ = std::move(hook); }
  void SetSaveDialogHook(SaveDialogHook hook) { save_dialog_hook_ = std::move(hook); }
  void SetOpenUrlHook(OpenUrlHook hook) { open_url_hook_ = std::move(hook); }
  // The shortest time between two rounds of events inside a long operation; 0 runs one at
  // every call.
  void SetEventInterval(std::int64_t milliseconds) { event_interval_ms_ = milliseconds; }

  // Shows the changes kept so far.
  void ShowPending() const;

  void SetCaption(const std::string& caption) override;
  void SetMenuItemEnabled(MenuItem item, bool enabled) override;
  void SetControlVisible(Control control, bool visible) override;
  void MoveStopPictureToAddPicture() override;
  void RequestClose() override;
  void SetMessages(const std::string& text) override;
  void AppendMessages(const std::string& text) override;
  void ShowDebugLines(const TextLines& source_lines, const LineRange& command_lines) override;
  void ShowProgress(const ProgressView& progress) override;
  void HideProgress() override;
  void TableChanged() override;
  void SelectRow(int row) override;
  GridSelection Selection() const override;
  bool Confirm(const std::string& text, ConfirmButtons buttons) override;
  void ShowMessage(const std::string& text) override;
  OverwriteAnswer ShowOverwritePrompt(const std::string& text) override;
  std::vector<std::string> ShowOpenDialog(const FileDialogRequest& request) override;
  std::string ShowSaveDialog(const FileDialogRequest& request) override;
  AddFolderResult ShowAddFolderWindow(const std::string& initial_text) override;
  FolderSettingsResult ShowFolderSettingsWindow(const FolderSettingsValues& initial) override;
  void ShowHelpWindow(const std::string& text) override;
  void FillInfoLabels(const InfoLabelTexts& labels) override;
  void ShowInfoWindow() override;
  void ShowOptionsWindow() override;
  void OpenPreview(const std::string& dxf_path) override;
  void OpenUrl(const std::string& url) override;
  void ProcessEvents() override;

 private:
  struct Pending {
    bool cells_changed = false;
    int row = 0;
    std::optional<ProgressView> progress;
    std::string messages;
    bool empty() const { return !cells_changed && row == 0 && !progress && messages.empty(); }
  };

  HWND Owner() const;
  void SchedulePending();
  bool EventsDue();
  std::string& LastFolder(FileDialogId dialog) { return folders_[static_cast<int>(dialog)]; }

  MainWindow* main_window_ = nullptr;
  mutable Pending pending_;
  mutable bool show_scheduled_ = false;
  InfoLabelTexts info_labels_;
  std::string folders_[3];
  OpenDialogHook open_dialog_hook_;
  SaveDialogHook save_dialog_hook_;
  OpenUrlHook open_url_hook_;
  std::int64_t event_interval_ms_ = 100;
  std::int64_t last_events_ms_ = -1;
  int calls_since_clock_read_ = 0;
  static constexpr int kCallsPerClockRead = 16;
};

}  // namespace korvane::win32
