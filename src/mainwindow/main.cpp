#include <QApplication>
#include <string>
#include <vector>

#include "mainwindow/main_window.h"
#include "mainwindow/program_windows.h"
#include "mainwindow/qt_translations.h"
#include "platform/program_path.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
  korvane::LoadGermanQtTexts(app, korvane::QtTranslationsFolder());
  // QApplication has taken its own options out of argv; what is left belongs to the program.
  const std::vector<std::string> args(argv + 1, argv + argc);
  korvane::ProgramWindows windows(args, korvane::ProgramPath());
  windows.Main().show();
  return app.exec();
}
