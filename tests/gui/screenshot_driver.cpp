// Not a test: takes the pictures of the desktop program that the README shows. It runs the
// real windows in a fresh temporary folder and grabs them as a user would see them:
//
//   gui_screenshot_driver EXAMPLES_FOLDER OUTPUT_FOLDER
//
// main-window.png      the main window after a batch run over the examples
// preview-flansch.png  the preview of flansch.fmc's DXF after a batch run
// batch-progress.png   the main window during a batch of 120 files, with its progress
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "dialogs/text_bridge.h"
#include "gui_test_support.h"
#include "mainwindow/qt_translations.h"
#include "preview/preview_window.h"

using namespace korvane;
using namespace korvane::testing;

namespace {

bool Save(QWidget& window, const QString& path) {
  const bool saved = window.grab().save(path);
  std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
  return saved;
}

bool ShootMainWindow(const QDir& examples, const QDir& out) {
  ProgramUnderTest program;
  const QStringList names = examples.entryList({QStringLiteral("*.fmc")}, QDir::Files, QDir::Name);
  for (const QString& name : names) {
    if (!QFile::copy(examples.filePath(name), program.Path(name))) return false;
  }
  program.AnswerOpenDialogWith(names);
  program.Menu("menu_add_files")->trigger();
  program.Menu("menu_start")->trigger();
  QTest::qWait(300);
  return Save(program.Main(), out.filePath(QStringLiteral("main-window.png")));
}

bool ShootPreview(const QDir& examples, const QDir& out) {
  ProgramUnderTest program;
  const QString source = program.Path(QStringLiteral("flansch.fmc"));
  if (!QFile::copy(examples.filePath(QStringLiteral("flansch.fmc")), source)) return false;
  program.AnswerOpenDialogWith({QStringLiteral("flansch.fmc")});
  program.Menu("menu_add_files")->trigger();
  program.Menu("menu_start")->trigger();
  program.Logic().PreviewRow(1);
  PreviewWindow* preview = program.Layer().Preview();
  if (preview == nullptr) return false;
  preview->resize(900, 620);
  QTest::qWait(300);
  // The pointer on the upper right corner's arc, so that the status line shows its place.
  QWidget* canvas = preview->findChild<QWidget*>(QStringLiteral("PreviewCanvas"));
  if (canvas != nullptr)
    QTest::mouseMove(canvas, QPoint(canvas->width() * 88 / 100, canvas->height() / 10));
  QTest::qWait(100);
  return Save(*preview, out.filePath(QStringLiteral("preview-flansch.png")));
}

bool ShootBatch(const QDir& out) {
  ProgramUnderTest program;
  QStringList names;
  for (int i = 1; i <= 120; ++i) {
    names << QStringLiteral("teil_%1.fmc").arg(i, 3, 10, QLatin1Char('0'));
    WriteFile(program.Path(names.back()), FmcDrawing(4000));
  }
  program.AnswerOpenDialogWith(names);
  program.Menu("menu_add_files")->trigger();
  bool saved = false;
  // Once a third of the files are done the estimate has settled.
  WhenTrue third(
      [&] {
        return program.Logic().Busy() &&
               program.Main().Widgets().progress_counter->text().section(' ', 0, 0).toInt() >= 40;
      },
      [&] { saved = Save(program.Main(), out.filePath(QStringLiteral("batch-progress.png"))); });
  program.Menu("menu_start")->trigger();
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  LoadGermanQtTexts(app, QtTranslationsFolder());
  const QStringList args = app.arguments().mid(1);
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: gui_screenshot_driver EXAMPLES_FOLDER OUTPUT_FOLDER\n");
    return 2;
  }
  const QDir examples(args[0]);
  const QDir out(args[1]);
  const bool main_window = ShootMainWindow(examples, out);
  const bool preview = ShootPreview(examples, out);
  const bool batch = ShootBatch(out);
  return main_window && preview && batch ? 0 : 1;
}
