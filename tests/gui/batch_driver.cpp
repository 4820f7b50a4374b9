// Runs the desktop program's batch over every FMC file of a folder, as a user would after
// adding them, and prints how long the run took. It is the counterpart of timing korvane-convert
// on the same files, and with --hold it keeps the window open afterwards for a screenshot.
//
//   gui_batch_driver [--hold MS] [--debug] FOLDER
//
// The targets go into a fresh temporary folder (through the settings' absolute target
// folder), so no existing file is touched and no overwrite question comes up.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <ctime>

#include "dialogs/text_bridge.h"
#include "mainwindow/main_window.h"
#include "mainwindow/program_windows.h"
#include "persistence/settings_record.h"
#include "platform/file_system.h"

using namespace korvane;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  int hold_ms = 0;
  std::vector<std::string> program_args;
  while (!args.isEmpty() && args.front().startsWith(QStringLiteral("--"))) {
    const QString option = args.takeFirst();
    if (option == QStringLiteral("--hold") && !args.isEmpty()) {
      hold_ms = args.takeFirst().toInt();
    } else if (option == QStringLiteral("--debug")) {
      program_args.push_back("debug");
    }
  }
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: gui_batch_driver [--hold MS] [--debug] FOLDER\n");
    return 2;
  }
  const QDir sources(args.front());
  QTemporaryDir program_folder;
  const QString out = program_folder.filePath(QStringLiteral("dxf"));

  // Settings beside the program: every target directly in the output folder.
  auto fs = MakeNativeFileSystem();
  SettingsRecord settings = DefaultSettings();
  settings.SetTargetFolder(ToBytes(out));
  settings.SetTargetFolderMode(1);
  WriteSettings(*fs, ToBytes(program_folder.filePath(QStringLiteral("korvane.set"))), settings);

  ProgramWindows windows(program_args, ToBytes(program_folder.filePath(QStringLiteral("korvane"))));
  MainWindow& form = windows.Main();
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;

  std::vector<std::string> files;
  const QStringList names = sources.entryList({QStringLiteral("*.fmc")}, QDir::Files, QDir::Name);
  for (const QString& name : names) files.push_back(ToBytes(sources.absoluteFilePath(name)));
  windows.Layer().SetOpenDialogHook([&files](const FileDialogRequest&) { return files; });
  form.Logic().AddFiles();

  // Wall time, and the process's processor time, which other load on the machine disturbs less.
  QElapsedTimer clock;
  clock.start();
  const std::clock_t cpu_start = std::clock();
  form.Logic().RunBatch();
  // What the run left to draw belongs to it as well.
  QCoreApplication::processEvents();
  const double cpu_seconds = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;

  int failed = 0;
  const JobTable& table = form.Logic().Table();
  for (const JobRow& job : table.Jobs()) {
    if (IsFailed(job.status)) ++failed;
  }
  std::printf("rows %d  failed %d  seconds %.3f  cpu %.3f\n", table.JobCount(), failed, seconds,
              cpu_seconds);
  std::fflush(stdout);
  if (hold_ms > 0) QTest::qWait(hold_ms);
  // The table was never saved; leave without the question.
  form.hide();
  return failed == 0 ? 0 : 1;
}
