/*
 * Splits a filter string into description and pattern pairs and rebuilds each as one Qt name
 * filter.
 */
#include "file_dialog_filter.h"

#include <QRegularExpression>

#include "dialogs/text_bridge.h"

namespace korvane {

QStringList QtNameFilters(const std::string& filter) {
  const QStringList parts = FromBytes(filter).split(QLatin1Char('|'));
  QStringList filters;
  // A last part without a partner is dropped, so an empty filter gives an empty list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i];
    const QString patterns =
        parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    const QString trimmed =
        QString(description).remove(QRegularExpression(QStringLiteral("\\s+$")));
    const QString own_patterns = QLatin1Char('(') + patterns + QLatin1Char(')');
    if (trimmed.endsWith(own_patterns)) {
      filters << trimmed;
    } else {
      // "Bild (*.a;*.b)" with patterns "*.a;*.b" lands here, because the comparison uses "(*.a
      // *.b)"; the blank-separated form is appended.
      filters << description + QLatin1Char(' ') + own_patterns;
    }
  }
  return filters;
}

}  // namespace korvane
