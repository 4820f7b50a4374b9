#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/main_window_logic.h"
#include "mainwindow/main_window.h"
#include "mainwindow/program_windows.h"

namespace korvane::testing {

// The desktop program's seven windows in a fresh temporary folder, as if the program file lay
// there: its settings file and run log are written into that folder. The main window is shown.
class ProgramUnderTest {
 public:
  explicit ProgramUnderTest(const std::vector<std::string>& args = {});
  ~ProgramUnderTest();

  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString SettingsPath() const { return Path(QStringLiteral("korvane.set")); }
  QString LogPath() const { return Path(QStringLiteral("korvane.log")); }

  ProgramWindows& Windows() { return *windows_; }
  MainWindow& Main() { return windows_->Main(); }
  MainWindowLogic& Logic() { return windows_->Main().Logic(); }
  QtWindowLayer& Layer() { return windows_->Layer(); }
  // A cell of the job table as text.
  QString Cell(int col, int row);
  // The messages pane's whole text.
  QString Messages();
  QAction* Menu(const char* name);
  // Clicks a grid cell (table row and column) as a user would.
  void ClickCell(int row, int col);

  // Makes the file dialog for adding files return these paths (all in this program's folder).
  void AnswerOpenDialogWith(const QStringList& names);

 private:
  QTemporaryDir dir_;
  std::unique_ptr<ProgramWindows> windows_;
};

// Answers the modal windows that open while it lives, one step per window, in order. Each step
// gets the window and must close it (directly or through a nested window's step). A window
// that opens when no step is left is recorded and rejected, so a test never hangs on it.
class ModalScript : public QObject {
  Q_OBJECT

 public:
  using Step = std::function<void(QWidget* modal)>;

  ModalScript();
  ModalScript& Then(Step step);
  bool Done() const { return steps_.empty(); }
  // Names (objectName) of the modal windows met, in order, and of the unexpected ones.
  QStringList met;
  QStringList unexpected;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Poll();

  QTimer timer_;
  std::deque<Step> steps_;
  QPointer<QWidget> last_;
};

// Runs action once, inside the event processing of a long operation, as soon as condition
// holds.
class WhenTrue : public QObject {
  Q_OBJECT

 public:
  WhenTrue(std::function<bool()> condition, std::function<void()> action);
  bool Fired() const { return fired_; }

 private:
  QTimer timer_;
  bool fired_ = false;
};

// The button of a window whose text is exactly text; nullptr when there is none.
QAbstractButton* ButtonWithText(QWidget* window, const QString& text);
// Clicks the button with that text after the current event has been handled, so that a modal
// window it opens does not block the caller.
void ClickLater(QWidget* window, const QString& text);
// Clicks a radio button on its round indicator, which a click always hits.
void ClickRadio(QAbstractButton* radio);
// Rejects a dialog (like Escape) after the current event has been handled.
void RejectLater(QWidget* window);
// The text of a message or confirmation box.
QString BoxText(QWidget* box);
// The texts of all buttons of a window, in the order of their creation.
QStringList ButtonTexts(QWidget* window);

// A small FMC drawing: one layer and `lines` straight lines, each its own command block.
std::string FmcDrawing(int lines);
void WriteFile(const QString& path, const std::string& bytes);
std::string ReadFile(const QString& path);

}  // namespace korvane::testing
