#include "toolbar_pictures.h"

#include <QFont>
#include <QPainter>

namespace korvane {
namespace {

// Layers from the outside in: each colour band is drawn as a filled rectangle inset by the
// sum of the widths before it; the last colour is the field that carries the word.
struct Band {
  QColor colour;
  int width;
};

QPixmap DrawPicture(int width, int height, const QString& word, std::initializer_list<Band> bands,
                    const QColor& field, const QColor& letters) {
  QPixmap picture(width, height);
  QPainter painter(&picture);
  QRect area(0, 0, width, height);
  for (const Band& band : bands) {
    painter.fillRect(area, band.colour);
    area.adjust(band.width, band.width, -band.width, -band.width);
  }
  painter.fillRect(area, field);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(letters);
  painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter, word);
  return picture;
}

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kYellow(255, 255, 0);

QPixmap GoPicture(int width, const QString& word) {
  return DrawPicture(width, 25, word, {{kRed, 1}, {kYellow, 3}}, kGreen, kRed);
}

}  // namespace

QPixmap AddPicture() { return GoPicture(46, QStringLiteral("Add")); }
QPixmap ConvertPicture() { return GoPicture(77, QStringLiteral("Convert")); }
QPixmap StopPicture() {
  return DrawPicture(49, 25, QStringLiteral("Stop"), {{kYellow, 2}, {kGreen, 2}}, kRed, kYellow);
}

}  // namespace korvane
