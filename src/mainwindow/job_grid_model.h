#pragma once

#include <QAbstractTableModel>
#include <array>
#include <string>

#include "desktop/job_table.h"

namespace korvane {

// The job table as the grid shows it: the table's row 0 is the grid's horizontal header, and
// the grid's row r is the table's row r + 1. Cells are read-only in place.
class JobGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit JobGridModel(const JobTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Catches up with the table after any change: rows appear or go at the end, then every
  // cell and the header are re-read.
  void Refresh();
  // Whether the grid shows as many rows as the table has; the cells it reads anew at each paint.
  bool RowsInStep() const { return shown_rows_ == table_.RowCount() - 1; }

 private:
  const JobTable& table_;
  int shown_rows_ = 0;
  std::array<std::string, kJobColumnCount> shown_header_;
};

}  // namespace korvane
