#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "desktop/window_layer.h"

namespace korvane {

class MainWindow;
class HelpWindow;
class OptionsWindow;
class AddFolderWindow;
class OverwritePrompt;
class InfoWindow;
class FolderSettingsWindow;
class PreviewWindow;

// The window layer over the program's seven Qt windows. The file dialogs and the desktop's URL
// handler can be replaced by hooks, so that tests drive the program without them.
class QtWindowLayer : public WindowLayer {
 public:
  using OpenDialogHook = std::function<std::vector<std::string>(const FileDialogRequest&)>;
  using SaveDialogHook = std::function<std::string(const FileDialogRequest&)>;
  using OpenUrlHook = std::function<void(const std::string&)>;

  void AttachMainWindow(MainWindow* form1) { main_window_ = form1; }
  void AttachWindows(InfoWindow* info, FolderSettingsWindow* folder_settings, HelpWindow* help,
                     OptionsWindow* options, AddFolderWindow* add_folder, OverwritePrompt* prompt);

  void SetOpenDialogHook(OpenDialogHook hook) { open_dialog_hook_ = std::move(hook); }
  void SetSaveDialogHook(SaveDialogHook hook) { save_dialog_hook_ = std::move(hook); }
  void SetOpenUrlHook(OpenUrlHook hook) { open_url_hook_ = std::move(hook); }
  // The least time between two rounds of window events in a long loop; 0 runs one per call.
  void SetEventInterval(std::int64_t milliseconds) { event_interval_ms_ = milliseconds; }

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

  // Brings the grid and the messages pane up to date with what the logic has asked for so far.
  void ShowPending() const;
  // The preview window, once a preview has been opened; it is kept and reused.
  PreviewWindow* Preview() const { return preview_; }

 private:
  // Nothing is painted between two rounds of events, so the selected row, the new text of
  // the messages pane and the progress wait for the next round (or a question, or a read of the
  // selection) and are applied together: a batch of small files then lays out the pane and scrolls
  // the grid once per round, not once per job.
  struct PendingView {
    int row = 0;  // 0: no row to select
    std::string messages;
    bool cells_changed = false;
    std::optional<ProgressView> progress;
    bool flush_scheduled = false;
    bool empty() const {
      return row == 0 && messages.empty() && !cells_changed && !progress.has_value();
    }
  };
  void SchedulePending();
  bool EventsDue();

  QString& LastFolder(FileDialogId dialog) { return last_folders_[static_cast<int>(dialog)]; }

  MainWindow* main_window_ = nullptr;
  InfoWindow* info_ = nullptr;
  FolderSettingsWindow* folder_settings_ = nullptr;
  HelpWindow* help_ = nullptr;
  OptionsWindow* options_ = nullptr;
  AddFolderWindow* add_folder_ = nullptr;
  OverwritePrompt* prompt_ = nullptr;
  PreviewWindow* preview_ = nullptr;
  OpenDialogHook open_dialog_hook_;
  SaveDialogHook save_dialog_hook_;
  OpenUrlHook open_url_hook_;
  // Each file dialog opens where the user left it last time.
  std::array<QString, 3> last_folders_;
  // When the last round of events ran; below zero before the first.
  std::int64_t last_events_ms_ = -1;
  // Ten rounds a second keep the window live and let a stop act within a tenth of a second;
  // each round repaints grid and pane, which over a batch of small files costs about 2 ms a
  // round (every block: more than ten times the batch itself).
  std::int64_t event_interval_ms_ = 100;
  static constexpr int kCallsPerClockRead = 16;
  int calls_since_clock_read_ = 0;
  // Mutable because reading the selection must first apply a pending selection.
  mutable PendingView pending_;
};

}  // namespace korvane
