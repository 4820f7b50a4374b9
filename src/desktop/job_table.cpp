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

void JobTable::InitRow(int row) {
  Row& cells = rows_.at(row);
  cells[kColNumber] = std::to_string(row);
  cells[kColMarked].assign(1, 'M');  // assign(const char*) trips a g++ 12 false warning
  cells[kColProcessed].clear();
  cells[kColError].clear();
  if (row == RowCount() - 1) {
    cells[kColNumber].clear();
    cells[kColMarked].clear();
    cells[kColSource].clear();
    cells[kColTarget].clear();
  }
}

void JobTable::AddJob(const std::string& source, const TargetDeriver& derive_target) {
  SetRowCount(RowCount() + 1);
  InitRow(RowCount() - 1);
  const int row = RowCount() - 2;
  InitRow(row);
  rows_[row][kColSource] = source;
  rows_[row][kColTarget] = derive_target(source);
}

void JobTable::AppendRow(std::string marked, std::string processed, std::string error,
                         std::string source, std::string target) {
  SetRowCount(RowCount() + 1);
  InitRow(RowCount() - 1);
  const int row = RowCount() - 2;
  InitRow(row);
  Row& cells = rows_[row];
  cells[kColMarked] = std::move(marked);
  cells[kColProcessed] = std::move(processed);
  cells[kColError] = std::move(error);
  cells[kColSource] = std::move(source);
  cells[kColTarget] = std::move(target);
}

void JobTable::DeleteRow(int row) {
  for (int r = row; r <= RowCount() - 2; ++r) {
    for (int col = kColMarked; col < kJobColumnCount; ++col) rows_[r][col] = rows_[r + 1][col];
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
