#include "win32_window_layer.h"

#include <commctrl.h>
#include <shellapi.h>

#include <utility>

#include "platform/coarse_clock.h"
#include "platform/wide_text.h"
#include "win32/main_menu.h"
#include "win32/main_window.h"
#include "win32/modal_windows.h"
#include "win32/preview/preview_window.h"

namespace korvane::win32 {

HWND Win32WindowLayer::Owner() const { return main_window_->Handle(); }

// ---------------------------------------------------------------- main window

void Win32WindowLayer::SetCaption(const std::string& caption) {
  ShowPending();
  SetWindowTextW(Owner(), WideFromUtf8(caption).c_str());
}

void Win32WindowLayer::SetMenuItemEnabled(MenuItem item, bool enabled) {
  ShowPending();
  EnableMainMenuItem(Owner(), item, enabled);
}

void Win32WindowLayer::SetControlVisible(Control control, bool visible) {
  ShowPending();
  main_window_->SetControlVisible(control, visible);
}

void Win32WindowLayer::MoveStopPictureToAddPicture() {
  ShowPending();
  main_window_->MoveStopPictureToAddPicture();
}

// The window asks the logic's CanClose before it goes.
void Win32WindowLayer::RequestClose() {
  ShowPending();
  SendMessageW(Owner(), WM_CLOSE, 0, 0);
}

void Win32WindowLayer::SetMessages(const std::string& text) {
  pending_.messages.clear();
  ShowPending();
  main_window_->SetMessages(text);
}

// Kept as bytes until shown: one conversion a round instead of one for each job's lines.
void Win32WindowLayer::AppendMessages(const std::string& text) {
  pending_.messages += text;
  SchedulePending();
}

void Win32WindowLayer::ShowDebugLines(const TextLines& source_lines,
                                      const LineRange& command_lines) {
  ShowPending();
  main_window_->ShowDebugLines(source_lines, command_lines);
}

// Progress follows every file, so it waits for the next round of events like the pane's text.
void Win32WindowLayer::ShowProgress(const ProgressView& progress) {
  pending_.progress = progress;
  SchedulePending();
}

void Win32WindowLayer::HideProgress() {
  pending_.progress.reset();
  ShowPending();
  main_window_->HideProgress();
}

// ---------------------------------------------------------------- grid

// A new or removed row reaches the grid at once, so that a row can be selected or read right
// away; changed cells only need a repaint, which the next round of events brings.
void Win32WindowLayer::TableChanged() {
  if (ListView_GetItemCount(main_window_->Grid().Handle()) ==
      main_window_->Logic().Table().JobCount() + 1) {
    pending_.cells_changed = true;
    SchedulePending();
  } else {
    main_window_->Grid().Refresh();
  }
}

void Win32WindowLayer::SelectRow(int row) {
  pending_.row = row;
  SchedulePending();
}

GridSelection Win32WindowLayer::Selection() const {
  ShowPending();
  return main_window_->Grid().Selection();
}

// ---------------------------------------------------------------- questions and messages

bool Win32WindowLayer::Confirm(const std::string& text, ConfirmButtons buttons) {
  ShowPending();
  return ShowConfirmBox(Owner(), text, buttons);
}

void Win32WindowLayer::ShowMessage(const std::string& text) {
  ShowPending();
  ShowMessageBox(Owner(), text);
}

OverwriteAnswer Win32WindowLayer::ShowOverwritePrompt(const std::string& text) {
  ShowPending();
  return win32::ShowOverwritePrompt(Owner(), text);
}

// ---------------------------------------------------------------- file dialogs

std::vector<std::string> Win32WindowLayer::ShowOpenDialog(const FileDialogRequest& request) {
  ShowPending();
  if (open_dialog_hook_) return open_dialog_hook_(request);
  return ShowOpenFileDialog(Owner(), request, LastFolder(request.dialog));
}

std::string Win32WindowLayer::ShowSaveDialog(const FileDialogRequest& request) {
  ShowPending();
  if (save_dialog_hook_) return save_dialog_hook_(request);
  return ShowSaveFileDialog(Owner(), request, LastFolder(request.dialog));
}

// ---------------------------------------------------------------- modal windows

AddFolderResult Win32WindowLayer::ShowAddFolderWindow(const std::string& initial_text) {
  ShowPending();
  return win32::ShowAddFolderWindow(Owner(), initial_text);
}

FolderSettingsResult Win32WindowLayer::ShowFolderSettingsWindow(
    const FolderSettingsValues& initial) {
  ShowPending();
  return win32::ShowFolderSettingsWindow(Owner(), initial);
}

void Win32WindowLayer::ShowHelpWindow(const std::string& text) {
  ShowPending();
  win32::ShowHelpWindow(Owner(), text);
}

void Win32WindowLayer::FillInfoLabels(const InfoLabelTexts& labels) { info_labels_ = labels; }

void Win32WindowLayer::ShowInfoWindow() {
  ShowPending();
  MainWindowLogic& logic = main_window_->Logic();
  win32::ShowInfoWindow(
      Owner(), info_labels_, [&logic] { logic.OpenMail(); }, [&logic] { logic.OpenHomePage(); });
}

void Win32WindowLayer::ShowOptionsWindow() {
  ShowPending();
  win32::ShowOptionsWindow(Owner());
}

void Win32WindowLayer::OpenPreview(const std::string& dxf_path) {
  ShowPending();
  OpenPreviewWindow(Owner(), dxf_path);
}

void Win32WindowLayer::OpenUrl(const std::string& url) {
  ShowPending();
  if (open_url_hook_) {
    open_url_hook_(url);
    return;
  }
  // The outcome is not examined: if nothing on the desktop takes the address, nothing happens.
  ShellExecuteW(Owner(), L"open", WideFromUtf8(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// ---------------------------------------------------------------- event processing

// Called after every command block and every folder entry. A round of events repaints the grid
// and the messages pane, which costs far more than converting a small file's block, so a round
// runs at most once per interval; the stop flag is still tested after every block.
void Win32WindowLayer::ProcessEvents() {
  if (!EventsDue()) return;
  ShowPending();
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The program's own loop ends on it; it is put back for that loop.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  last_events_ms_ = CoarseMonotonicMilliseconds();
  calls_since_clock_read_ = 0;
}

// Even the coarse clock, read after each of a batch's million blocks, costs a fiftieth of the
// batch; read after every few calls it costs nothing.
bool Win32WindowLayer::EventsDue() {
  if (last_events_ms_ < 0 || event_interval_ms_ <= 0) return true;
  if (++calls_since_clock_read_ < kCallsPerClockRead) return false;
  calls_since_clock_read_ = 0;
  return CoarseMonotonicMilliseconds() - last_events_ms_ >= event_interval_ms_;
}

// ---------------------------------------------------------------- pending changes

// Whatever ends the current handler without another window call, the message loop's next turn
// shows the changes.
void Win32WindowLayer::SchedulePending() {
  if (show_scheduled_) return;
  show_scheduled_ = true;
  PostMessageW(Owner(), kShowPendingMessage, 0, 0);
}

void Win32WindowLayer::ShowPending() const {
  show_scheduled_ = false;
  if (pending_.empty()) return;
  const Pending view = std::exchange(pending_, Pending{});
  if (view.cells_changed) main_window_->Grid().Refresh();
  if (view.row != 0) main_window_->Grid().SelectRow(view.row);
  if (view.progress) main_window_->ShowProgress(*view.progress);
  if (!view.messages.empty()) main_window_->AppendMessages(view.messages);
}

}  // namespace korvane::win32
