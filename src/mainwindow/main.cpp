#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "mainwindow/main_window.h"
#include "mainwindow/program_windows.h"
#include "platform/program_path.h"

namespace {

// With KORVANE_REPORT_PANES set, the program prints which panes of the shown main window are
// visible and ends: the way automated checks see the window without a screen.
void ReportPanesAndQuit(QWidget& main_window) {
  for (const char* name : {"Panel3", "Panel1", "Panel4", "Memo1", "Memo3", "Panel2", "Memo2",
                           "Image1", "Image2", "Image3"}) {
    const QWidget* pane = main_window.findChild<QWidget*>(QString::fromLatin1(name));
    std::printf("%s %d\n", name, pane != nullptr && pane->isVisible() ? 1 : 0);
  }
  std::fflush(stdout);
  QCoreApplication::quit();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
  // QApplication has taken its own options out of argv; what is left belongs to the program.
  const std::vector<std::string> args(argv + 1, argv + argc);
  korvane::ProgramWindows windows(args, korvane::ProgramPath());
  korvane::TForm1& main_window = windows.Form1();
  main_window.show();
  if (qEnvironmentVariableIsSet("KORVANE_REPORT_PANES")) {
    QTimer::singleShot(0, &main_window, [&main_window] { ReportPanesAndQuit(main_window); });
  }
  return app.exec();
}
