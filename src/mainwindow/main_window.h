#pragma once

#include <QMainWindow>
#include <array>
#include <string>
#include <vector>

#include "desktop/main_window_logic.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTableView;

namespace korvane {

class ClickableLabel;
class JobGridModel;
class QtWindowLayer;

inline constexpr int kMenuItemCount = static_cast<int>(MenuItem::Info) + 1;

// The main window's widgets, from top to bottom, named by their role; each one's object name is
// its field name.
struct MainWindowWidgets {
  QWidget* toolbar = nullptr;
  ClickableLabel* add_picture = nullptr;      // "Add"
  ClickableLabel* convert_picture = nullptr;  // "Convert"
  ClickableLabel* stop_picture = nullptr;     // "Stop"
  QProgressBar* progress_bar = nullptr;
  QLabel* progress_counter = nullptr;  // "37 / 120"
  QLabel* time_left = nullptr;         // "noch ca. 2:10 min"
  QWidget* grid_panel = nullptr;
  QTableView* job_grid = nullptr;
  QWidget* debug_panel = nullptr;          // shown in debug mode only
  QPlainTextEdit* source_pane = nullptr;   // the source file's lines
  QPlainTextEdit* command_pane = nullptr;  // the lines of the current command block
  QWidget* messages_panel = nullptr;
  QPlainTextEdit* messages_pane = nullptr;
};

// The main window: toolbar pictures, the job grid, the debug panes and the messages pane under
// the main menu. It owns the window logic and hands it every menu command, key and event; the
// logic shows its state through the window layer, which reaches the components below.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Runs OnCreate once the components exist; layer is the logic's way back to them.
  MainWindow(QtWindowLayer& layer, FileSystem& fs, Clock& clock, ConversionEngine& engine,
             const std::vector<std::string>& args, const std::string& program_path);
  ~MainWindow() override;

  MainWindowLogic& Logic() { return logic_; }
  QAction* MenuAction(MenuItem item) const { return menu_actions_[static_cast<int>(item)]; }

  // Re-reads the job table into the grid; the current cell stays where it was if it can.
  void RefreshGrid();
  // True when only cells changed since the last RefreshGrid, not the number of rows.
  bool GridRowsInStep() const;
  // Selects the six cells of a table row, current cell in column 5, without the cell handler.
  void SelectRow(int row);
  // The grid's selection as table rows and columns.
  GridSelection Selection() const;
  // The progress of a batch run or folder scan beside the "Stop" picture, and its end.
  void ShowProgress(const ProgressView& progress);
  void HideProgress();

  // The widgets, for the window layer that shows the logic's state in them.
  const MainWindowWidgets& Widgets() const { return widgets_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPanels();
  void BuildToolbar();
  void BuildGrid();
  void BuildMenu();
  QAction* AddMenuItem(QMenu* menu, MenuItem item, const char* name, const QString& caption,
                       void (MainWindowLogic::*handler)());
  QMenu* AddSubmenu(QMenu* parent, MenuItem item, const char* name, const QString& caption);
  void SetCurrentCellQuietly(int grid_row, int column);
  void CurrentCellMoved(int grid_row, int column);
  bool GridDropEvent(QEvent* event);

  MainWindowWidgets widgets_;
  MainWindowLogic logic_;
  JobGridModel* model_ = nullptr;
  std::array<QAction*, kMenuItemCount> menu_actions_{};
  bool shown_ = false;
  // Above zero while the program itself moves the grid's current cell: the user's cell
  // handler must not run then.
  int quiet_grid_changes_ = 0;
  // The key press that the grid or the messages pane has handled, while it may still travel on
  // to the window.
  const QEvent* key_from_control_ = nullptr;
};

}  // namespace korvane
