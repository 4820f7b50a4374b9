#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStyledItemDelegate>

namespace korvane {

// A path shortened to width: the folders lose their middle first, so that the file name stays
// whole as long as it fits; a name wider than that is elided in its middle like any text.
QString ElidePath(const QString& path, const QFontMetrics& metrics, int width);

// Draws the job grid's path cells shortened by ElidePath to the room the cell has.
class PathCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The text the cell shows in the given option's rectangle.
  QString ShownText(const QStyleOptionViewItem& option, const QModelIndex& index) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace korvane
