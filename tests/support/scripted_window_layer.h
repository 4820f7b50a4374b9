#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "desktop/window_layer.h"

namespace korvane::testing {

// A window layer driven by a script: answers to questions and dialogs are queued up front, and
// every call is recorded. A question that finds no scripted answer fails the test and is
// answered as if the user dismissed it.
class ScriptedWindowLayer : public WindowLayer {
 public:
  struct Question {
    std::string text;
    ConfirmButtons buttons;
  };

  // Script.
  std::deque<bool> confirm_answers;
  std::deque<OverwriteAnswer> overwrite_answers;
  std::deque<std::vector<std::string>> open_dialog_results;
  std::deque<std::string> save_dialog_results;
  std::deque<AddFolderResult> add_folder_results;
  std::deque<FolderSettingsResult> folder_settings_results;
  GridSelection selection;
  // Run inside ProcessEvents and RequestClose, where a real window would run its handlers.
  std::function<void()> on_process_events;
  std::function<void()> on_request_close;

  // Record.
  std::string caption;
  std::map<MenuItem, bool> menu_enabled;
  std::map<Control, bool> control_visible;
  std::string messages;            // the messages pane
  std::vector<std::string> calls;  // state switches and questions, in order
  std::vector<Question> questions;
  std::vector<std::string> message_boxes;
  std::vector<std::string> overwrite_prompts;
  std::vector<FileDialogRequest> open_dialogs;
  std::vector<FileDialogRequest> save_dialogs;
  std::vector<std::string> add_folder_initial_texts;
  std::vector<FolderSettingsValues> folder_settings_shown;
  std::vector<std::string> help_texts;
  std::vector<InfoLabelTexts> info_labels;
  std::vector<std::string> urls;
  std::vector<int> selected_rows;
  std::vector<std::string> previews;  // paths of the preview windows opened
  // Every progress shown, in order; progress_shown says whether it is on screen now.
  std::vector<ProgressView> progress;
  bool progress_shown = false;
  int table_changes = 0;
  int process_events_calls = 0;
  int close_requests = 0;
  int stop_picture_moves = 0;
  int info_windows = 0;
  int options_windows = 0;
  int debug_line_updates = 0;
  // What the debug panes were given last.
  std::vector<std::string> debug_source_lines;
  std::vector<std::string> debug_command_lines;

  void SetCaption(const std::string& text) override;
  void SetMenuItemEnabled(MenuItem item, bool enabled) override;
  void SetControlVisible(Control control, bool visible) override;
  void MoveStopPictureToAddPicture() override;
  void RequestClose() override;
  void SetMessages(const std::string& text) override;
  void AppendMessages(const std::string& text) override;
  void ShowDebugLines(const TextLines& source_lines, const LineRange& command_lines) override;
  void ShowProgress(const ProgressView& view) override;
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
};

// The names the calls record, the object names of the Qt main window's menu items and widgets.
const char* MenuItemName(MenuItem item);
const char* ControlName(Control control);

}  // namespace korvane::testing
