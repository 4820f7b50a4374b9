/*
 * Builds the complete program in a temporary folder and drives it from a test through real clicks,
 * key presses and hooks. A modal window blocks the test's own code in a nested event loop, so
 * everything that must happen meanwhile hangs on timers: ModalScript polls for the window and
 * hands it to the next step, and WhenTrue waits for a condition during a long operation. Both have
 * to be created before the call that blocks. The helpers that close windows also act through zero
 * timers, so that a step can return before its window goes away.
 */
#include "gui_test_support.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include "dialogs/text_bridge.h"

namespace korvane::testing {

// The path handed over names a program file in the temporary folder, which needs dir_ to be ready.
// It is, because it is declared before windows_.
ProgramUnderTest::ProgramUnderTest(const std::vector<std::string>& args) {
  windows_ = std::make_unique<ProgramWindows>(args, ToBytes(Path(QStringLiteral("korvane"))));
  Main().show();
  // Clicks and focus need a window that is really on screen. A timeout is only a warning, and the
  // test goes on.
  if (!QTest::qWaitForWindowExposed(&Main())) qWarning("main window not exposed");
}

// Members go in reverse order: the windows are destroyed first, then the folder with the files
// they wrote.
ProgramUnderTest::~ProgramUnderTest() = default;

// The grid's row r shows job number r + 1.
QString ProgramUnderTest::Cell(int col, int row) {
  // Reads the grid's model and not the job table behind it, so a test sees what the grid would
  // show.
  QAbstractItemModel* model = Main().Widgets().job_grid->model();
  return model->index(row - 1, col).data().toString();
}

// What the user sees once the running handler has returned: the pane's pending text applied.
QString ProgramUnderTest::Messages() {
  Layer().ShowPending();
  return Main().Widgets().messages_pane->toPlainText();
}

QAction* ProgramUnderTest::Menu(const char* name) {
  return Main().findChild<QAction*>(QString::fromLatin1(name));
}

void ProgramUnderTest::ClickCell(int row, int col) {
  QTableView* grid = Main().Widgets().job_grid;
  const QModelIndex cell = grid->model()->index(row - 1, col);
  // Scrolled into view first, because a cell outside the viewport has a rectangle that a click
  // cannot reach.
  grid->scrollTo(cell);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

void ProgramUnderTest::AnswerOpenDialogWith(const QStringList& names) {
  std::vector<std::string> paths;
  for (const QString& name : names) paths.push_back(ToBytes(Path(name)));
  // The hook holds its own copy of the paths and stays set, so every later request gets the same
  // answer. An empty list acts as a cancelled dialog.
  Layer().SetOpenDialogHook([paths](const FileDialogRequest&) { return paths; });
}

// ---------------------------------------------------------------- ModalScript

ModalScript::ModalScript() {
  timer_.setInterval(5);
  connect(&timer_, &QTimer::timeout, this, &ModalScript::Poll);
  timer_.start();
}

ModalScript& ModalScript::Then(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

// The windows are kept and shown again, so a window counts as new once it has been hidden.
bool ModalScript::eventFilter(QObject* watched, QEvent* event) {
  // Forgetting the window here lets the same object be answered again the next time it is shown.
  if (event->type() == QEvent::Hide && watched == last_) {
    last_->removeEventFilter(this);
    last_ = nullptr;
  }
  return QObject::eventFilter(watched, event);
}

void ModalScript::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  // Nothing to do while no modal window is open, while the current one has already been handed
  // out, or before it is visible.
  if (modal == nullptr || modal == last_ || !modal->isVisible()) return;
  if (last_ != nullptr) last_->removeEventFilter(this);
  last_ = modal;
  modal->installEventFilter(this);
  const QString name = modal->objectName();
  met << name;
  if (steps_.empty()) {
    // No step is left: the window is noted with its text and rejected, so the blocked caller goes
    // on.
    unexpected << name + QStringLiteral(": ") + BoxText(modal);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      QTimer::singleShot(0, dialog, &QDialog::reject);
    }
    return;
  }
  Step step = std::move(steps_.front());
  // Removed before it runs, because a window opened by the step makes Poll run again and take the
  // next step.
  steps_.pop_front();
  // Run outside this timer, so that a window the step opens can be answered by the next one.
  QPointer<QWidget> target = modal;
  QTimer::singleShot(0, this, [step = std::move(step), target] {
    // The pointer is null when the window was destroyed in the meantime; the step is then dropped.
    if (target != nullptr) step(target);
  });
}

// ---------------------------------------------------------------- WhenTrue

WhenTrue::WhenTrue(std::function<bool()> condition, std::function<void()> action) {
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this,
          [this, condition = std::move(condition), action = std::move(action)] {
            if (fired_ || !condition()) return;
            // Set and stopped before the action, which may handle events itself and would
            // otherwise be started a second time from within.
            fired_ = true;
            timer_.stop();
            action();
          });
  timer_.start();
}

// ---------------------------------------------------------------- helpers

QAbstractButton* ButtonWithText(QWidget* window, const QString& text) {
  // The comparison includes the shortcut mark, so a button "&Ja" is not found as "Ja". The first
  // match wins.
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

void ClickLater(QWidget* window, const QString& text) {
  QAbstractButton* button = ButtonWithText(window, text);
  if (button == nullptr) {
    // A missing button must not leave the window open, or the test would hang; the dialog is
    // rejected instead.
    qWarning("no button %s", qPrintable(text));
    if (auto* dialog = qobject_cast<QDialog*>(window))
      QTimer::singleShot(0, dialog, &QDialog::reject);
    return;
  }
  QTimer::singleShot(0, button, &QAbstractButton::click);
}

void ClickRadio(QAbstractButton* radio) {
  QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

void RejectLater(QWidget* window) {
  if (auto* dialog = qobject_cast<QDialog*>(window))
    QTimer::singleShot(0, dialog, &QDialog::reject);
}

QString BoxText(QWidget* box) {
  if (auto* message = qobject_cast<QMessageBox*>(box)) return message->text();
  return {};
}

QStringList ButtonTexts(QWidget* window) {
  QStringList texts;
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    texts << button->text();
  }
  return texts;
}

std::string FmcDrawing(int lines) {
  std::string text = "[LAYER]\r\nNAME=Kontur\r\nFCOL=12\r\n";
  for (int i = 0; i < lines; ++i) {
    // Line i runs from (0, i) to (10, i), so no two lines touch. FmcDrawing(2) gives one at height
    // 0 and one at height 1; 0 gives the layer block alone.
    text += "[NCAD400]\r\nLAYER=Kontur\r\nSPX=0\r\nSPY=" + std::to_string(i) +
            "\r\nEPX=10\r\nEPY=" + std::to_string(i) + "\r\n";
  }
  return text;
}

void WriteFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  // Replaces an existing file. Without text mode the bytes go out unchanged, so "\r\n" stays as it
  // is. The folder must exist.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    qWarning("cannot write %s", qPrintable(path));
    return;
  }
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string ReadFile(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives the same empty result as an empty file.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

}  // namespace korvane::testing
