/*
 * Keeps the job grid as rows of text: row 0 for the titles, then the jobs, then one blank row at
 * the end. Adding a job grows the table by one and fills the former blank row; deleting moves the
 * later rows up. InitRow recognises the blank row by its position, so the row count must be set
 * before it is called.
 */
#include "job_table.h"

#include <utility>

namespace korvane {

JobTable::JobTable() : rows_(2) {}

const std::string& JobTable::Cell(int col, int row) const { return rows_.at(row).at(col); }

void JobTable::SetCell(int col, int row, std::string text) {
  rows_.at(row).at(col) = std::move(text);
}

void JobTable::WriteHeaderRow() {
  rows_[0] = Row{"", "Markiert", "Abgearbeitet", "Fehler", "Quelldatei", "Zieldatei"};
}

void JobTable::SetRowCount(int count) { rows_.resize(static_cast<std::size_t>(count)); }

// Resets the number, mark and status cells, but leaves the two paths of a job row alone. The last
// row is blanked completely: with four rows, row 2 gets "2" and "M" while row 3 ends up empty.
void JobTable::InitRow(int row) {
  Row& cells = rows_.at(row);
  cells[kColNumber] = std::to_string(row);
  cells[kColMarkiert].assign(1, 'M');  // assign(const char*) trips a g++ 12 false warning
  cells[kColAbgearbeitet].clear();
  cells[kColFehler].clear();
  if (row == RowCount() - 1) {
    cells[kColNumber].clear();
    cells[kColMarkiert].clear();
    cells[kColQuelldatei].clear();
    cells[kColZieldatei].clear();
  }
}

void JobTable::AddJob(const std::string& source, const TargetDeriver& derive_target) {
  SetRowCount(RowCount() + 1);
  InitRow(RowCount() - 1);
  // The former blank row: growing from 2 to 3 rows makes row 1 the job and row 2 the new blank
  // one.
  const int row = RowCount() - 2;
  InitRow(row);
  rows_[row][kColQuelldatei] = source;
  rows_[row][kColZieldatei] = derive_target(source);
}

void JobTable::AppendRow(std::string markiert, std::string abgearbeitet, std::string fehler,
                         std::string quelldatei, std::string zieldatei) {
  SetRowCount(RowCount() + 1);
  InitRow(RowCount() - 1);
  const int row = RowCount() - 2;
  InitRow(row);
  // Taken after the resize, which may move the rows in memory.
  Row& cells = rows_[row];
  cells[kColMarkiert] = std::move(markiert);
  cells[kColAbgearbeitet] = std::move(abgearbeitet);
  cells[kColFehler] = std::move(fehler);
  cells[kColQuelldatei] = std::move(quelldatei);
  cells[kColZieldatei] = std::move(zieldatei);
}

void JobTable::DeleteRow(int row) {
  for (int r = row; r <= RowCount() - 2; ++r) {
    // The number column is not copied, since it follows the position. Deleting row 2 of 5 copies
    // rows 3 and 4 to 2 and 3, then drops row 4.
    for (int col = kColMarkiert; col < kJobColumnCount; ++col) rows_[r][col] = rows_[r + 1][col];
  }
  if (RowCount() > 2) {
    SetRowCount(RowCount() - 1);
    InitRow(RowCount() - 1);
  }
}

void JobTable::Clear() {
  SetRowCount(2);
  InitRow(1);
}

}  // namespace korvane
