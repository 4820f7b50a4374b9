/*
 * Connects a test to code that expects a window. State changes go into public fields that the test
 * reads afterwards, while each question or dialog first stores what was asked and then takes its
 * answer from a queue through TakeScripted, in the order the test filled it. Two optional hooks
 * let a test act in the middle of a call, from RequestClose and ProcessEvents. The shared list
 * `calls` gives the relative order of menu and control switches, close requests, confirmations,
 * message boxes and file dialogs; the other calls show up in their own fields alone.
 */
#include "support/scripted_window_layer.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

// With an empty queue, value stays as the caller set it, so the caller's initial value is the
// fallback answer. ADD_FAILURE marks the test as failed without stopping it, which is why the code
// under test still gets an answer and runs on.
template <typename T>
bool TakeScripted(std::deque<T>& queue, T& value, const char* what) {
  if (queue.empty()) {
    ADD_FAILURE() << "no scripted answer for " << what;
    return false;
  }
  value = std::move(queue.front());
  queue.pop_front();
  return true;
}

}  // namespace

// Items without a case share one name, so `calls` cannot tell them apart; menu_enabled still can,
// as it is keyed by the item itself.
const char* MenuItemName(MenuItem item) {
  switch (item) {
    case MenuItem::Start:
      return "menu_start";
    case MenuItem::Stop:
      return "menu_stop";
    case MenuItem::ListMenu:
      return "menu_list";
    case MenuItem::EditMenu:
      return "menu_edit";
    case MenuItem::SettingsMenu:
      return "menu_settings";
    case MenuItem::HelpMenu:
      return "menu_help";
    default:
      return "other menu item";
  }
}

// Without a default case, compilers that check switches over enums can warn when a Control has no
// name here.
const char* ControlName(Control control) {
  switch (control) {
    case Control::AddPicture:
      return "add_picture";
    case Control::ConvertPicture:
      return "convert_picture";
    case Control::StopPicture:
      return "stop_picture";
    case Control::DebugPanes:
      return "debug_panel";
  }
  return "?";
}

void ScriptedWindowLayer::SetCaption(const std::string& text) { caption = text; }

// The map keeps the latest state and `calls` the history: disabling and then enabling Start leaves
// true in the map, but both "disable menu_start" and "enable menu_start" in the list.
void ScriptedWindowLayer::SetMenuItemEnabled(MenuItem item, bool enabled) {
  menu_enabled[item] = enabled;
  calls.push_back(std::string(enabled ? "enable " : "disable ") + MenuItemName(item));
}

void ScriptedWindowLayer::SetControlVisible(Control control, bool visible) {
  control_visible[control] = visible;
  calls.push_back(std::string(visible ? "show " : "hide ") + ControlName(control));
}

void ScriptedWindowLayer::MoveStopPictureToAddPicture() { ++stop_picture_moves; }

// The request is recorded before the hook runs, so the hook already sees it and whatever the hook
// records comes after it.
void ScriptedWindowLayer::RequestClose() {
  ++close_requests;
  calls.push_back("request close");
  // Calling an empty std::function throws, so a test that sets no hook depends on this check.
  if (on_request_close) on_request_close();
}

void ScriptedWindowLayer::SetMessages(const std::string& text) { messages = text; }

void ScriptedWindowLayer::AppendMessages(const std::string& text) { messages += text; }

void ScriptedWindowLayer::ShowDebugLines(const TextLines& source_lines,
                                         const LineRange& command_lines) {
  ++debug_line_updates;
  debug_source_lines = source_lines.ToStrings();
  // The command lines are appended one by one, so without the clear those of the previous update
  // would remain in front.
  debug_command_lines.clear();
  for (std::size_t i = 0; i < command_lines.size(); ++i) {
    debug_command_lines.emplace_back(command_lines[i]);
  }
}

void ScriptedWindowLayer::ShowProgress(const ProgressView& view) {
  progress.push_back(view);
  progress_shown = true;
}

void ScriptedWindowLayer::HideProgress() { progress_shown = false; }

void ScriptedWindowLayer::TableChanged() { ++table_changes; }

// Overwrites the scripted selection too, so a later Selection() reports this row and no longer
// what the test had set.
void ScriptedWindowLayer::SelectRow(int row) {
  selected_rows.push_back(row);
  selection = {row, 0};
}

GridSelection ScriptedWindowLayer::Selection() const { return selection; }

// With true and false queued, the first call returns true and the second false; a third fails the
// test and returns false.
bool ScriptedWindowLayer::Confirm(const std::string& text, ConfirmButtons buttons) {
  questions.push_back({text, buttons});
  calls.push_back("confirm");
  bool answer = false;
  TakeScripted(confirm_answers, answer, "a confirmation box");
  return answer;
}

void ScriptedWindowLayer::ShowMessage(const std::string& text) {
  message_boxes.push_back(text);
  calls.push_back("message box");
}

OverwriteAnswer ScriptedWindowLayer::ShowOverwritePrompt(const std::string& text) {
  overwrite_prompts.push_back(text);
  OverwriteAnswer answer = OverwriteAnswer::Cancel;
  TakeScripted(overwrite_answers, answer, "the overwrite prompt");
  return answer;
}

std::vector<std::string> ScriptedWindowLayer::ShowOpenDialog(const FileDialogRequest& request) {
  open_dialogs.push_back(request);
  calls.push_back("open dialog");
  std::vector<std::string> chosen;
  TakeScripted(open_dialog_results, chosen, "an open dialog");
  return chosen;
}

std::string ScriptedWindowLayer::ShowSaveDialog(const FileDialogRequest& request) {
  save_dialogs.push_back(request);
  calls.push_back("save dialog");
  std::string chosen;
  TakeScripted(save_dialog_results, chosen, "a save dialog");
  return chosen;
}

AddFolderResult ScriptedWindowLayer::ShowAddFolderWindow(const std::string& initial_text) {
  add_folder_initial_texts.push_back(initial_text);
  AddFolderResult result;
  TakeScripted(add_folder_results, result, "the add-folder window");
  return result;
}

FolderSettingsResult ScriptedWindowLayer::ShowFolderSettingsWindow(
    const FolderSettingsValues& initial) {
  folder_settings_shown.push_back(initial);
  FolderSettingsResult result;
  TakeScripted(folder_settings_results, result, "the folder settings window");
  return result;
}

void ScriptedWindowLayer::ShowHelpWindow(const std::string& text) { help_texts.push_back(text); }

void ScriptedWindowLayer::FillInfoLabels(const InfoLabelTexts& labels) {
  info_labels.push_back(labels);
}

void ScriptedWindowLayer::ShowInfoWindow() { ++info_windows; }

void ScriptedWindowLayer::ShowOptionsWindow() { ++options_windows; }

void ScriptedWindowLayer::OpenPreview(const std::string& dxf_path) { previews.push_back(dxf_path); }

void ScriptedWindowLayer::OpenUrl(const std::string& url) { urls.push_back(url); }

// The count goes up before the hook runs, so a hook can act on a chosen round, for example when
// process_events_calls is 3.
void ScriptedWindowLayer::ProcessEvents() {
  ++process_events_calls;
  if (on_process_events) on_process_events();
}

}  // namespace korvane::testing
