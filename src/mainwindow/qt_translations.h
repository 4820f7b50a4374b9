#pragma once

#include <QString>

class QCoreApplication;

namespace korvane {

// Qt's own texts (standard buttons, file dialogs) in German, like the rest of the program: loads
// Qt's German translation from folder into the application. When it is not there the texts
// stay English, without a word to the user; the result only says which it was.
bool LoadGermanQtTexts(QCoreApplication& app, const QString& folder);

// Where the Qt installation keeps its translations.
QString QtTranslationsFolder();

}  // namespace korvane
