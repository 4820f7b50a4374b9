// The real executable, copied into a temporary folder so that its settings file and run log land
// there, started the way a user starts it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class ProgramStartTest : public QObject {
  Q_OBJECT

 private slots:
  void debugArgumentShowsTheDebugPanes_data();
  void debugArgumentShowsTheDebugPanes();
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
  QTemporaryDir folder;
  const QString program = folder.filePath("korvane");
  QVERIFY(QFile::copy(QStringLiteral(KORVANE_PROGRAM), program));

  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("KORVANE_REPORT_PANES", "1");
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(folder.path());
  process.start(program, args);
  QVERIFY(process.waitForFinished(60000));
  QCOMPARE(process.exitStatus(), QProcess::NormalExit);
  QCOMPARE(process.exitCode(), 0);

  const QString shown = debug ? "1" : "0";
  const QStringList expected = {"Panel3 1", "Panel1 1", "Panel4 " + shown, "Memo1 " + shown,
                                "Memo3 " + shown, "Panel2 1", "Memo2 1", "Image1 1",
                                "Image2 1", "Image3 0"};
  QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
           expected);

  // The run log lies beside the program and starts with this run; the settings file is only
  // written on request.
  QFile log(folder.filePath("korvane.log"));
  QVERIFY(log.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = log.readAll().split('\n');
  QVERIFY(lines.size() >= 4);
  QVERIFY(lines[0].endsWith(" Neustart:\r"));
  QCOMPARE(lines[1], QFile::encodeName(program) + "\r");
  QVERIFY(!QFileInfo::exists(folder.filePath("korvane.set")));
}

QTEST_GUILESS_MAIN(ProgramStartTest)
#include "program_start_test.moc"
