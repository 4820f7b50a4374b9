#include "job_grid_model.h"

#include "desktop/job_table.h"
#include "dialogs/text_bridge.h"

namespace korvane {

JobGridModel::JobGridModel(const JobTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), shown_rows_(table.RowCount() - 1) {}

int JobGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_rows_;
}

int JobGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kJobColumnCount;
}

QVariant JobGridModel::data(const QModelIndex& index, int role) const {
  const int table_row = index.row() + 1;
  if (role != Qt::DisplayRole || !index.isValid() || table_row >= table_.RowCount()) {
    return {};
  }
  return FromBytes(table_.Cell(index.column(), table_row));
}

QVariant JobGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
      section >= kJobColumnCount) {
    return {};
  }
  return FromBytes(table_.Cell(section, 0));
}

Qt::ItemFlags JobGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void JobGridModel::Refresh() {
  const int rows = table_.RowCount() - 1;
  if (rows > shown_rows_) {
    beginInsertRows(QModelIndex(), shown_rows_, rows - 1);
    shown_rows_ = rows;
    endInsertRows();
  } else if (rows < shown_rows_) {
    beginRemoveRows(QModelIndex(), rows, shown_rows_ - 1);
    shown_rows_ = rows;
    endRemoveRows();
  }
  if (shown_rows_ > 0) emit dataChanged(index(0, 0), index(shown_rows_ - 1, kJobColumnCount - 1));
  // The header is written once; telling the header view about it on every change would make it
  // measure its sections again each time.
  std::array<std::string, kJobColumnCount> header;
  for (int col = 0; col < kJobColumnCount; ++col) header[col] = table_.Cell(col, 0);
  if (header != shown_header_) {
    shown_header_ = header;
    emit headerDataChanged(Qt::Horizontal, 0, kJobColumnCount - 1);
  }
}

}  // namespace korvane
