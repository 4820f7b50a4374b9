// The program's start: its first argument, the panes it shows, and the files it writes beside
// the program file.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"

using korvane::testing::ProgramUnderTest;

class ProgramStartTest : public QObject {
  Q_OBJECT

 private slots:
  void debugArgumentShowsTheDebugPanes_data();
  void debugArgumentShowsTheDebugPanes();
  void startedProgramBeginsItsRunLogBesideItself();
};

void ProgramStartTest::debugArgumentShowsTheDebugPanes_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<bool>("debug");
  QTest::newRow("debug") << QStringList{"debug"} << true;
  QTest::newRow("debug and more") << QStringList{"debug", "x"} << true;
  QTest::newRow("no argument") << QStringList{} << false;
  QTest::newRow("Debug") << QStringList{"Debug"} << false;
  QTest::newRow("DEBUG") << QStringList{"DEBUG"} << false;
  QTest::newRow("debug second") << QStringList{"x", "debug"} << false;
}

void ProgramStartTest::debugArgumentShowsTheDebugPanes() {
  QFETCH(QStringList, args);
  QFETCH(bool, debug);
  std::vector<std::string> arguments;
  for (const QString& arg : args) arguments.push_back(arg.toStdString());
  ProgramUnderTest program(arguments);

  QStringList shown;
  for (const char* name :
       {"toolbar", "grid_panel", "debug_panel", "source_pane", "command_pane", "messages_panel",
        "messages_pane", "add_picture", "convert_picture", "stop_picture"}) {
    const QWidget* pane = program.Main().findChild<QWidget*>(QString::fromLatin1(name));
    QVERIFY2(pane != nullptr, name);
    shown << QStringLiteral("%1 %2").arg(QString::fromLatin1(name)).arg(pane->isVisible() ? 1 : 0);
  }
  const QString d = debug ? "1" : "0";
  const QStringList expected = {"toolbar 1",        "grid_panel 1",      "debug_panel " + d,
                                "source_pane " + d, "command_pane " + d, "messages_panel 1",
                                "messages_pane 1",  "add_picture 1",     "convert_picture 1",
                                "stop_picture 0"};
  QCOMPARE(shown, expected);
}

// The real executable, copied into a temporary folder and started the way a user starts it:
// the run log beside it starts with this run, and the settings file is only written on request.
void ProgramStartTest::startedProgramBeginsItsRunLogBesideItself() {
  QTemporaryDir folder;
  const QString program = folder.filePath("korvane");
  QVERIFY(QFile::copy(QStringLiteral(KORVANE_PROGRAM), program));

  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(folder.path());
  process.start(program, {});
  QVERIFY(process.waitForStarted(60000));

  // The start entry is complete once the program path and the two empty lines follow it.
  QFile log(folder.filePath("korvane.log"));
  QByteArray content;
  QElapsedTimer waited;
  waited.start();
  while (!content.endsWith("\r\n\r\n\r\n") && waited.elapsed() < 60000) {
    QTest::qWait(20);
    if (log.open(QIODevice::ReadOnly)) {
      content = log.readAll();
      log.close();
    }
  }
  process.kill();
  process.waitForFinished(60000);

  const QList<QByteArray> lines = content.split('\n');
  QVERIFY2(lines.size() >= 4, content.constData());
  QVERIFY(lines[0].endsWith(" Neustart:\r"));
  QCOMPARE(lines[1], QFile::encodeName(program) + "\r");
  QVERIFY(!QFileInfo::exists(folder.filePath("korvane.set")));
}

QTEST_MAIN(ProgramStartTest)
#include "program_start_test.moc"
