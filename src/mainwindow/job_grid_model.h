#pragma once

#include <QAbstractTableModel>

#include "desktop/job_table.h"

namespace korvane {

// The job table as the grid shows it: the grid's row r is job number r + 1, and one empty row
// follows the last job. Marks and status show as the job list's letters. Cells are read-only
// in place.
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
  // cell is re-read.
  void Refresh();
  // Whether the grid shows as many rows as the table has; the cells it reads anew at each paint.
  bool RowsInStep() const { return shown_rows_ == table_.JobCount() + 1; }

 private:
  const JobTable& table_;
  int shown_rows_ = 0;
};

}  // namespace korvane
