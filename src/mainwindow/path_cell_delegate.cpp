/*
 * Shortens paths to the room in their cell before the style draws them. Painting and ShownText()
 * both go through initStyleOption(), which passes the text and its usable width to ElidePath().
 * ShownText() therefore needs an option with the cell's real rectangle and widget.
 */
#include "path_cell_delegate.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace korvane {

QString ElidePath(const QString& path, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  const qsizetype cut =
      std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  const QString name = path.mid(cut + 1);
  const int name_width = metrics.horizontalAdvance(name);
  if (cut < 0 || name_width >= width) return metrics.elidedText(path, Qt::ElideMiddle, width);
  // The last separator stays with the folders. With a width of 200 and a name of 60, the folders
  // are elided to 140 and the name follows whole.
  return metrics.elidedText(path.left(cut + 1), Qt::ElideMiddle, width - name_width) + name;
}

QString PathCellDelegate::ShownText(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  QStyleOptionViewItem shown = option;
  initStyleOption(&shown, index);
  return shown.text;
}

void PathCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
  // The base class goes first, as it fills in the text and font that the measuring below uses.
  QStyledItemDelegate::initStyleOption(option, index);
  const QWidget* widget = option->widget;
  const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  // The style draws the text inside the text rectangle less a margin on either side.
  const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, option, widget);
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  option->text = ElidePath(option->text, option->fontMetrics, text.width() - 2 * margin);
}

}  // namespace korvane
