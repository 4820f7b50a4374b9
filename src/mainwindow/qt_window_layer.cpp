#include "qt_window_layer.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "dialogs/clickable_label.h"
#include "dialogs/folder_settings_window.h"
#include "dialogs/help_window.h"
#include "dialogs/info_window.h"
#include "dialogs/message_boxes.h"
#include "dialogs/options_window.h"
#include "dialogs/text_bridge.h"
#include "mainwindow/add_folder_window.h"
#include "mainwindow/file_dialog_filter.h"
#include "mainwindow/main_window.h"
#include "mainwindow/overwrite_prompt.h"
#include "platform/coarse_clock.h"
#include "preview/preview_window.h"

namespace korvane {
namespace {

QString JoinLines(const auto& lines) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    texts << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  }
  return texts.join(QLatin1Char('\n'));
}

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const FileDialogRequest& request,
                                            const QString& folder) {
  auto dialog = std::make_unique<QFileDialog>(parent);
  dialog->setNameFilters(QtNameFilters(request.filter));
  dialog->setDefaultSuffix(FromBytes(request.default_extension));
  if (!folder.isEmpty()) dialog->setDirectory(folder);
  return dialog;
}

// The messages pane's text with CR LF made line breaks. A batch appends four or five lines and
// an empty one per job, and the text document's cost is per paragraph, not per character: so
// a line end stays a paragraph end only where it ends an empty line or the text, and the
// others become line separators. The pane looks the same, and its plain text and copies are
// the same.
QString PaneText(const std::string& bytes) {
  const QString text = FromBytes(bytes);
  QString shown;
  shown.reserve(text.size());
  qsizetype line_start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool cr_lf =
        text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n');
    if (cr_lf) {
      const bool paragraph_end = i == line_start || i + 2 == text.size();
      shown += paragraph_end ? QChar(QLatin1Char('\n')) : QChar(QChar::LineSeparator);
      ++i;
      line_start = i + 1;
      continue;
    }
    shown += text[i];
    if (text[i] == QLatin1Char('\n')) line_start = i + 1;
  }
  return shown;
}

}  // namespace

void QtWindowLayer::AttachWindows(InfoWindow* info, FolderSettingsWindow* folder_settings,
                                  HelpWindow* help, OptionsWindow* options,
                                  AddFolderWindow* add_folder, OverwritePrompt* prompt) {
  info_ = info;
  folder_settings_ = folder_settings;
  help_ = help;
  options_ = options;
  add_folder_ = add_folder;
  prompt_ = prompt;
}

// ---------------------------------------------------------------- main window

void QtWindowLayer::SetCaption(const std::string& caption) {
  ShowPending();
  main_window_->setWindowTitle(FromBytes(caption));
}

void QtWindowLayer::SetMenuItemEnabled(MenuItem item, bool enabled) {
  ShowPending();
  main_window_->MenuAction(item)->setEnabled(enabled);
}

void QtWindowLayer::SetControlVisible(Control control, bool visible) {
  ShowPending();
  QWidget* widget = nullptr;
  switch (control) {
    case Control::AddPicture:
      widget = main_window_->Widgets().add_picture;
      break;
    case Control::ConvertPicture:
      widget = main_window_->Widgets().convert_picture;
      break;
    case Control::StopPicture:
      widget = main_window_->Widgets().stop_picture;
      break;
    case Control::DebugPanes:
      widget = main_window_->Widgets().debug_panel;
      break;
  }
  widget->setVisible(visible);
}

void QtWindowLayer::MoveStopPictureToAddPicture() {
  ShowPending();
  const MainWindowWidgets& widgets = main_window_->Widgets();
  widgets.stop_picture->move(widgets.add_picture->x(), widgets.stop_picture->y());
}

void QtWindowLayer::RequestClose() {
  ShowPending();
  main_window_->close();
}

void QtWindowLayer::SetMessages(const std::string& text) {
  ShowPending();
  main_window_->Widgets().messages_pane->setPlainText(DisplayText(text));
}

// Kept as bytes until shown: one conversion a round instead of one for each job's lines.
void QtWindowLayer::AppendMessages(const std::string& text) {
  pending_.messages += text;
  SchedulePending();
}

void QtWindowLayer::ShowDebugLines(const TextLines& source_lines, const LineRange& command_lines) {
  ShowPending();
  const MainWindowWidgets& widgets = main_window_->Widgets();
  widgets.source_pane->setPlainText(JoinLines(source_lines));
  widgets.command_pane->setPlainText(JoinLines(command_lines));
}

// Progress follows every file, so it waits for the next round of events like the pane's text.
void QtWindowLayer::ShowProgress(const ProgressView& progress) {
  pending_.progress = progress;
  SchedulePending();
}

void QtWindowLayer::HideProgress() {
  pending_.progress.reset();
  ShowPending();
  main_window_->HideProgress();
}

// ---------------------------------------------------------------- grid

// The grid model only tells the view which cells changed; the view repaints them in the next
// round of events, so this stays immediate and the grid always matches the table.
// New or removed rows reach the grid at once, so that a row can be selected or read right away;
// changed cells only need a repaint, which the next round of events brings anyway.
void QtWindowLayer::TableChanged() {
  if (main_window_->GridRowsInStep()) {
    pending_.cells_changed = true;
    SchedulePending();
  } else {
    main_window_->RefreshGrid();
  }
}

void QtWindowLayer::SelectRow(int row) {
  pending_.row = row;
  SchedulePending();
}

GridSelection QtWindowLayer::Selection() const {
  ShowPending();
  return main_window_->Selection();
}

// ---------------------------------------------------------------- questions and messages

bool QtWindowLayer::Confirm(const std::string& text, ConfirmButtons buttons) {
  ShowPending();
  return AskConfirmation(main_window_, text, buttons);
}

void QtWindowLayer::ShowMessage(const std::string& text) {
  ShowPending();
  ShowPlainMessage(main_window_, text);
}

OverwriteAnswer QtWindowLayer::ShowOverwritePrompt(const std::string& text) {
  ShowPending();
  return prompt_->Run(text);
}

// ---------------------------------------------------------------- file dialogs

std::vector<std::string> QtWindowLayer::ShowOpenDialog(const FileDialogRequest& request) {
  ShowPending();
  if (open_dialog_hook_) return open_dialog_hook_(request);
  auto dialog = MakeFileDialog(main_window_, request, LastFolder(request.dialog));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // A name typed for a single file may name a file that does not exist; reading it reports that.
  dialog->setFileMode(request.multi_select ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
  std::vector<std::string> chosen;
  if (dialog->exec() != QDialog::Accepted) return chosen;
  LastFolder(request.dialog) = dialog->directory().absolutePath();
  for (const QString& file : dialog->selectedFiles()) chosen.push_back(ToBytes(file));
  return chosen;
}

std::string QtWindowLayer::ShowSaveDialog(const FileDialogRequest& request) {
  ShowPending();
  if (save_dialog_hook_) return save_dialog_hook_(request);
  auto dialog = MakeFileDialog(main_window_, request, LastFolder(request.dialog));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  // Saving replaces an existing job list without asking.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  LastFolder(request.dialog) = dialog->directory().absolutePath();
  return ToBytes(dialog->selectedFiles().front());
}

// ---------------------------------------------------------------- modal windows

AddFolderResult QtWindowLayer::ShowAddFolderWindow(const std::string& initial_text) {
  ShowPending();
  return add_folder_->Run(initial_text);
}

FolderSettingsResult QtWindowLayer::ShowFolderSettingsWindow(const FolderSettingsValues& initial) {
  ShowPending();
  return folder_settings_->Run(initial);
}

void QtWindowLayer::ShowHelpWindow(const std::string& text) {
  ShowPending();
  help_->Run(text);
}

void QtWindowLayer::FillInfoLabels(const InfoLabelTexts& labels) {
  ShowPending();
  info_->FillLabels(labels);
}

void QtWindowLayer::ShowInfoWindow() {
  ShowPending();
  info_->Run();
}

void QtWindowLayer::ShowOptionsWindow() {
  ShowPending();
  options_->Run();
}

void QtWindowLayer::OpenPreview(const std::string& dxf_path) {
  ShowPending();
  if (preview_ == nullptr) preview_ = new PreviewWindow(main_window_);
  preview_->Open(dxf_path);
  preview_->show();
  preview_->raise();
  preview_->activateWindow();
}

void QtWindowLayer::OpenUrl(const std::string& url) {
  ShowPending();
  if (open_url_hook_) {
    open_url_hook_(url);
    return;
  }
  // The outcome is not examined: if nothing on the desktop takes the address, nothing happens.
  QDesktopServices::openUrl(QUrl(FromBytes(url)));
}

// ---------------------------------------------------------------- event processing

// Called after every command block and every folder entry. Each round of events repaints the
// grid and the messages pane, which costs far more than converting a small file's block, so a
// round runs at most once per interval; the stop flag is still tested after every block.
void QtWindowLayer::ProcessEvents() {
  if (!EventsDue()) return;
  ShowPending();
  QCoreApplication::processEvents();
  last_events_ms_ = CoarseMonotonicMilliseconds();
  calls_since_clock_read_ = 0;
}

// Even the coarse clock, read after each of a batch's million blocks, costs a fiftieth of the
// batch; read after every few calls it costs nothing, and a few blocks more before a round of
// events are microseconds.
bool QtWindowLayer::EventsDue() {
  if (last_events_ms_ < 0 || event_interval_ms_ <= 0) return true;
  if (++calls_since_clock_read_ < kCallsPerClockRead) return false;
  calls_since_clock_read_ = 0;
  return CoarseMonotonicMilliseconds() - last_events_ms_ >= event_interval_ms_;
}

// ---------------------------------------------------------------- pending changes

// Whatever ends the current handler without another window call, the event loop's next turn
// shows the changes.
void QtWindowLayer::SchedulePending() {
  if (pending_.flush_scheduled) return;
  pending_.flush_scheduled = true;
  QTimer::singleShot(0, main_window_, [this] { ShowPending(); });
}

void QtWindowLayer::ShowPending() const {
  pending_.flush_scheduled = false;
  if (pending_.empty()) return;
  const PendingView view = std::exchange(pending_, PendingView{});
  if (view.cells_changed) main_window_->RefreshGrid();
  if (view.row != 0) main_window_->SelectRow(view.row);
  if (view.progress) main_window_->ShowProgress(*view.progress);
  if (!view.messages.empty()) {
    QPlainTextEdit* pane = main_window_->Widgets().messages_pane;
    QTextCursor end = pane->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(PaneText(view.messages));
    pane->setTextCursor(end);
    pane->ensureCursorVisible();
  }
}

}  // namespace korvane
