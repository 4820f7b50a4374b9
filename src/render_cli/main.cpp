#include <unistd.h>

#include <QGuiApplication>
#include <clocale>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/interrupt_signal.h"
#include "platform/file_system.h"
#include "render_cli/render_command.h"
#include "render_cli/resource_caps.h"

namespace {

// Qt's notes about the session it finds (no runtime folder under cron, say) are nothing a
// caller of this program can act on; everything else goes to stderr as Qt would send it.
void QuietQtNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg && message.startsWith(QLatin1String("QStandardPaths:"))) return;
  std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_NUMERIC, "C");
  // No display is needed, nor looked for: the program runs over SSH, from cron and in CI alike.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietQtNotes);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // Image writing needs an application object on this thread (its plugins are unloaded with
  // it); fonts, for a PDF's scale note, need the Gui one, which PNG and SVG, on every
  // thumbnail, start quicker without.
  int qt_argc = 1;
  std::unique_ptr<QCoreApplication> application;
  std::ios::sync_with_stdio(false);
  korvane::RenderEnvironment env;
  env.interrupted = &korvane::InstallInterruptHandlers();
  env.cap_thumbnail = [] { korvane::CapResources(korvane::kThumbnailCaps); };
  env.start_qt = [&](bool with_fonts) {
    if (with_fonts) {
      application = std::make_unique<QGuiApplication>(qt_argc, argv);
    } else {
      application = std::make_unique<QCoreApplication>(qt_argc, argv);
    }
  };
  const auto fs = korvane::MakeNativeFileSystem();
  const int status = korvane::RunRenderCommand(arguments, *fs, std::cout, std::cerr, env);
  std::cout.flush();
  return status;
}
