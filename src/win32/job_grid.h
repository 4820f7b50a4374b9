#pragma once

// The job grid: a virtual list view in report view over the logic's job table, one list row per
// table row and an empty trailing row, six columns. The list view only asks for the cells it
// shows, so a hundred thousand rows cost no more than ten. Like the string grid it stands for, it
// has a current cell (row and column), which the cursor keys and the mouse move; the batch run
// selects whole rows.

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>

#include "desktop/job_table.h"
#include "desktop/main_window_logic.h"
#include "desktop/window_layer.h"

namespace korvane::win32 {

struct JobGridHandlers {
  // The current cell moved to (column, table row) by the user.
  std::function<void(int column, int row)> cell_moved;
  // A key the logic handles, pressed in the grid.
  std::function<void(Key key)> key_down;
  // A double-click on a table row.
  std::function<void(int row)> row_activated;
  // Tab: the focus goes on to the next control.
  std::function<void()> tab;
};

class JobGrid {
 public:
  JobGrid(const JobTable& table, JobGridHandlers handlers);
  JobGrid(const JobGrid&) = delete;
  JobGrid& operator=(const JobGrid&) = delete;

  void Create(HWND parent, int id);
  HWND Handle() const { return list_; }

  // The font and the screen's resolution: row heights follow the font, column widths are scaled
  // and widened to their header titles.
  void SetFont(HFONT font, int dpi);
  // Re-reads the table: the number of rows, and a repaint of the visible cells.
  void Refresh();
  // Selects the six cells of the table row, current cell in the target column, without running
  // the cell handler, and scrolls the row into sight.
  void SelectRow(int row);
  GridSelection Selection() const;

  // The list view's notifications, handed on by the window they are sent to; true when handled,
  // with the result in result.
  bool OnNotify(const NMHDR& header, LRESULT& result);

 private:
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR id, DWORD_PTR self);
  LRESULT ListMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void SetRowHeight(HFONT font);
  bool HandleKey(WPARAM key);
  void MouseDown(LPARAM point);
  void MouseMoved(LPARAM point);
  void MoveCurrentColumn(int column);
  void SetCurrentRowQuietly(int grid_row);
  void CurrentRowChanged(int grid_row);
  LRESULT CustomDraw(NMLVCUSTOMDRAW& draw);
  void DrawCell(HDC dc, int grid_row, int column);
  std::wstring CellText(int grid_row, int column) const;
  int RowsShown() const { return table_.JobCount() + 1; }

  const JobTable& table_;
  JobGridHandlers handlers_;
  HWND list_ = nullptr;
  HWND tooltip_ = nullptr;
  int dpi_ = 96;
  int current_row_ = 0;  // grid row, 0 = table row 1
  int current_column_ = 0;
  // The batch run selected the whole current row.
  bool whole_row_ = false;
  // Above zero while the program itself moves the current row.
  int quiet_changes_ = 0;
  // The cell under the mouse, whose full path the tooltip shows.
  int hover_row_ = -1;
  int hover_column_ = -1;
  std::wstring tip_text_;
  std::wstring display_text_;
};

}  // namespace korvane::win32
