#include "job_grid_model.h"

#include "desktop/job_table.h"
#include "dialogs/text_bridge.h"

namespace korvane {

// The model keeps a reference, so the table must outlive it.
JobGridModel::JobGridModel(const JobTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), shown_rows_(table.JobCount() + 1) {}

int JobGridModel::rowCount(const QModelIndex& parent) const {
  // A flat table: cells have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : shown_rows_;
}

int JobGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kJobColumnCount;
}

QVariant JobGridModel::data(const QModelIndex& index, int role) const {
  const int number = index.row() + 1;
  if (!index.isValid() || !table_.IsJob(number)) return {};
  const bool path = index.column() == kColSource || index.column() == kColTarget;
  // The grid elides a long path; its tooltip shows the whole path.
  if (role == Qt::DisplayRole || (role == Qt::ToolTipRole && path)) {
    return FromBytes(JobCellText(table_.Job(number), number, index.column()));
  }
  return {};
}

QVariant JobGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Rows have no header text, and the range test guards the title lookup.
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
      section >= kJobColumnCount) {
    return {};
  }
  return FromBytes(JobColumnTitle(section));
}

Qt::ItemFlags JobGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Without Qt::ItemIsEditable no view opens an editor on a cell.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void JobGridModel::Refresh() {
  const int rows = table_.JobCount() + 1;
  if (rows > shown_rows_) {
    // Both ends are inclusive: going from 3 to 5 rows announces rows 3 and 4. The count must
    // change between the begin and end calls, or views would see a size that contradicts the
    // announcement.
    beginInsertRows(QModelIndex(), shown_rows_, rows - 1);
    shown_rows_ = rows;
    endInsertRows();
  } else if (rows < shown_rows_) {
    beginRemoveRows(QModelIndex(), rows, shown_rows_ - 1);
    shown_rows_ = rows;
    endRemoveRows();
  }
  // Covers all cells, because a job removed from the middle shifts the content of rows that stay,
  // although the removal was announced at the end.
  if (shown_rows_ > 0) emit dataChanged(index(0, 0), index(shown_rows_ - 1, kJobColumnCount - 1));
}

}  // namespace korvane
