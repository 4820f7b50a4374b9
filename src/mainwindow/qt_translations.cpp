/*
 * Loads Qt's German base texts into a translator and installs it only if loading succeeded.
 */
#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace korvane {

bool LoadGermanQtTexts(QCoreApplication& app, const QString& folder) {
  // Installing takes no ownership, so the application as parent keeps the translator alive after
  // return.
  auto* german = new QTranslator(&app);
  // "qtbase" holds the widgets' and the dialogs' texts.
  if (!german->load(QStringLiteral("qtbase_de"), folder)) {
    delete german;
    return false;
  }
  QCoreApplication::installTranslator(german);
  return true;
}

QString QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

}  // namespace korvane
