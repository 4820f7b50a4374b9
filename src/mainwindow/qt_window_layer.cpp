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

#include "mainwindow/add_folder_window.h"
#include "mainwindow/file_dialog_filter.h"
#include "mainwindow/main_window.h"
#include "mainwindow/overwrite_prompt.h"
#include "platform/coarse_clock.h"
#include "windows/clickable_label.h"
#include "windows/folder_settings_window.h"
#include "windows/help_window.h"
#include "windows/info_window.h"
#include "windows/message_boxes.h"
#include "windows/options_window.h"
#include "windows/text_bridge.h"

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

}  // namespace

void QtWindowLayer::AttachWindows(TFormInfo* info, TFormOrdner* ordner, TForm2* help,
                                  TForm3* options, TForm4* add_folder, TForm5* prompt) {
  info_ = info;
  ordner_ = ordner;
  help_ = help;
  options_ = options;
  add_folder_ = add_folder;
  prompt_ = prompt;
}

// ---------------------------------------------------------------- main window

void QtWindowLayer::SetCaption(const std::string& caption) {
  ShowPending();
  form1_->setWindowTitle(FromBytes(caption));
}

void QtWindowLayer::SetMenuItemEnabled(MenuItem item, bool enabled) {
  ShowPending();
  form1_->MenuAction(item)->setEnabled(enabled);
}

void QtWindowLayer::SetControlVisible(Control control, bool visible) {
  ShowPending();
  QWidget* widget = nullptr;
  switch (control) {
    case Control::Image1:
      widget = form1_->Image1;
      break;
    case Control::Image2:
      widget = form1_->Image2;
      break;
    case Control::Image3:
      widget = form1_->Image3;
      break;
    case Control::Panel4:
      widget = form1_->Panel4;
      break;
  }
  widget->setVisible(visible);
}

void QtWindowLayer::MoveStopPictureToAddPicture() {
  ShowPending();
  form1_->Image3->move(form1_->Image1->x(), form1_->Image3->y());
}

void QtWindowLayer::RequestClose() {
  ShowPending();
  form1_->close();
}

void QtWindowLayer::SetMessages(const std::string& text) {
  ShowPending();
  form1_->Memo2->setPlainText(DisplayText(text));
}

void QtWindowLayer::AppendMessages(const std::string& text) {
  pending_.messages += DisplayText(text);
  SchedulePending();
}

void QtWindowLayer::ShowDebugLines(const TextLines& source_lines, const LineRange& command_lines) {
  ShowPending();
  form1_->Memo1->setPlainText(JoinLines(source_lines));
  form1_->Memo3->setPlainText(JoinLines(command_lines));
}

// ---------------------------------------------------------------- grid

// The grid model only tells the view which cells changed; the view repaints them in the next
// round of events, so this stays immediate and the grid always matches the table.
// New or removed rows reach the grid at once, so that a row can be selected or read right away;
// changed cells only need a repaint, which the next round of events brings anyway.
void QtWindowLayer::TableChanged() {
  if (form1_->GridRowsInStep()) {
    pending_.cells_changed = true;
    SchedulePending();
  } else {
    form1_->RefreshGrid();
  }
}

void QtWindowLayer::SelectRow(int row) {
  pending_.row = row;
  SchedulePending();
}

GridSelection QtWindowLayer::Selection() const {
  ShowPending();
  return form1_->Selection();
}

// ---------------------------------------------------------------- questions and messages

bool QtWindowLayer::Confirm(const std::string& text, ConfirmButtons buttons) {
  ShowPending();
  return AskConfirmation(form1_, text, buttons);
}

void QtWindowLayer::ShowMessage(const std::string& text) {
  ShowPending();
  ShowPlainMessage(form1_, text);
}

OverwriteAnswer QtWindowLayer::ShowOverwritePrompt(const std::string& memo_text) {
  ShowPending();
  return prompt_->Run(memo_text);
}

// ---------------------------------------------------------------- file dialogs

std::vector<std::string> QtWindowLayer::ShowOpenDialog(const FileDialogRequest& request) {
  ShowPending();
  if (open_dialog_hook_) return open_dialog_hook_(request);
  auto dialog = MakeFileDialog(form1_, request, LastFolder(request.dialog));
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
  auto dialog = MakeFileDialog(form1_, request, LastFolder(request.dialog));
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
  return ordner_->Run(initial);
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
// round runs at most once per interval; the stop flag is still tested after every block. The
// clock that decides it is the coarse one: read after every block, a precise clock cost as much
// as a twentieth of a batch of small files.
void QtWindowLayer::ProcessEvents() {
  if (last_events_ms_ >= 0 && CoarseMonotonicMilliseconds() - last_events_ms_ < event_interval_ms_) {
    return;
  }
  ShowPending();
  QCoreApplication::processEvents();
  last_events_ms_ = CoarseMonotonicMilliseconds();
}

// ---------------------------------------------------------------- pending changes

// Whatever ends the current handler without another window call, the event loop's next turn
// shows the changes.
void QtWindowLayer::SchedulePending() {
  if (pending_.flush_scheduled) return;
  pending_.flush_scheduled = true;
  QTimer::singleShot(0, form1_, [this] { ShowPending(); });
}

void QtWindowLayer::ShowPending() const {
  pending_.flush_scheduled = false;
  if (pending_.empty()) return;
  const PendingView view = std::exchange(pending_, PendingView{});
  if (view.cells_changed) form1_->RefreshGrid();
  if (view.row != 0) form1_->SelectRow(view.row);
  if (!view.messages.isEmpty()) {
    QPlainTextEdit* memo = form1_->Memo2;
    QTextCursor end = memo->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(view.messages);
    memo->setTextCursor(end);
    memo->ensureCursorVisible();
  }
}

}  // namespace korvane
