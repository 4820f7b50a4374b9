// Long operations in the desktop program: the batch run with its overwrite prompt, and stopping
// a batch run or a folder scan while the window stays live.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

#include "dialogs/clickable_label.h"
#include "dialogs/text_bridge.h"
#include "gui_test_support.h"

using namespace korvane;
using namespace korvane::testing;

namespace {

constexpr const char* kOldTarget = "alt";

// What the window looked like at one moment of a long operation.
struct BusyLook {
  bool start_enabled = true;
  bool stop_enabled = false;
  bool menus_enabled = true;  // "&Liste", "&Editieren", "Einstellungen"
  bool help_menu_enabled = false;
  bool add_and_convert_shown = true;
  bool stop_picture_shown_at_add = false;
  bool close_refused_silently = false;
};

BusyLook LookAt(ProgramUnderTest& program, ModalScript& script) {
  MainWindow& form = program.Main();
  BusyLook look;
  look.start_enabled = program.Menu("menu_start")->isEnabled();
  look.stop_enabled = program.Menu("menu_stop")->isEnabled();
  look.menus_enabled = program.Menu("menu_list")->isEnabled() ||
                       program.Menu("menu_edit")->isEnabled() ||
                       program.Menu("menu_settings")->isEnabled();
  look.help_menu_enabled = program.Menu("menu_help")->isEnabled();
  look.add_and_convert_shown =
      form.Widgets().add_picture->isVisible() || form.Widgets().convert_picture->isVisible();
  look.stop_picture_shown_at_add =
      form.Widgets().stop_picture->isVisible() &&
      form.Widgets().stop_picture->x() == form.Widgets().add_picture->x();
  const int questions_before = script.met.size();
  form.close();
  look.close_refused_silently = form.isVisible() && script.met.size() == questions_before;
  return look;
}

void ExpectBusyLook(const BusyLook& look) {
  QVERIFY(!look.start_enabled);
  QVERIFY(look.stop_enabled);
  QVERIFY(!look.menus_enabled);
  QVERIFY(look.help_menu_enabled);
  QVERIFY(!look.add_and_convert_shown);
  QVERIFY(look.stop_picture_shown_at_add);
  QVERIFY(look.close_refused_silently);
}

void ExpectIdleLook(ProgramUnderTest& program) {
  QVERIFY(program.Menu("menu_start")->isEnabled());
  QVERIFY(!program.Menu("menu_stop")->isEnabled());
  QVERIFY(program.Menu("menu_edit")->isEnabled());
  QVERIFY(program.Main().Widgets().add_picture->isVisible());
  QVERIFY(!program.Main().Widgets().stop_picture->isVisible());
  QVERIFY(!program.Logic().Busy());
}

void AddFiles(ProgramUnderTest& program, const QStringList& names) {
  program.AnswerOpenDialogWith(names);
  program.Menu("menu_add_files")->trigger();
}

QString Row(ProgramUnderTest& program, int row) {
  return program.Cell(1, row) + "|" + program.Cell(2, row) + "|" + program.Cell(3, row);
}

}  // namespace

class BatchRunTest : public QObject {
  Q_OBJECT

 private slots:
  void convertsMarkedRowsAndSelectsEachQuietly();
  void overwritePromptAnswers();
  void stopDuringTheBatch_data();
  void stopDuringTheBatch();
  void cellSelectionWhileBusyReplacesTheMessages();
  void stopDuringTheScan();
  void paneTextAndRowWaitForTheNextRoundOfEvents();
  void changedCellsReachTheGridOnceARound();
  void roundsOfEventsComeOncePerInterval();
  void paneShowsAppendedTextAsWritten_data();
  void paneShowsAppendedTextAsWritten();
};

void BatchRunTest::convertsMarkedRowsAndSelectsEachQuietly() {
  ProgramUnderTest program;
  for (const char* name : {"a.fmc", "b.fmc", "c.fmc"}) {
    WriteFile(program.Path(name), FmcDrawing(3));
  }
  AddFiles(program, {"a.fmc", "b.fmc", "c.fmc"});
  // Row 2 not marked: the run leaves it alone.
  program.ClickCell(2, 1);
  QTest::keyClick(program.Main().Widgets().job_grid, Qt::Key_Space);
  QCOMPARE(Row(program, 2), QStringLiteral("||"));

  ModalScript script;
  QTest::mouseClick(program.Main().Widgets().convert_picture, Qt::LeftButton);
  QVERIFY(script.met.isEmpty());
  QCOMPARE(Row(program, 1), QStringLiteral("|A|"));
  QCOMPARE(Row(program, 2), QStringLiteral("||"));
  QCOMPARE(Row(program, 3), QStringLiteral("|A|"));
  QVERIFY(QFileInfo::exists(program.Path("a.dxf")));
  QVERIFY(!QFileInfo::exists(program.Path("b.dxf")));
  QVERIFY(ReadFile(program.Path("c.dxf")).ends_with("EOF\r\n"));
  // Only the run's own texts: selecting the rows did not run the cell handler.
  const QString messages = program.Messages();
  QVERIFY2(messages.startsWith(QStringLiteral("Zeile:   1:Fehlerstatus: 0")), qPrintable(messages));
  QVERIFY(messages.contains(QStringLiteral("Zeile:   3:Fehlerstatus: 0")));
  QVERIFY(!messages.contains(QStringLiteral("Zeile:   2:")));
  // The last converted row stays selected, all six cells, current cell in the target column.
  QTableView* grid = program.Main().Widgets().job_grid;
  QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 6);
  QCOMPARE(grid->currentIndex().row(), 2);
  QCOMPARE(grid->currentIndex().column(), 5);
  ExpectIdleLook(program);

  // A second run finds nothing marked.
  program.Menu("menu_start")->trigger();
  QCOMPARE(program.Messages(),
           QStringLiteral("Es wurden keine abzuarbeitenden (markierten) Dateien gefunden !\n"));
}

void BatchRunTest::overwritePromptAnswers() {
  ProgramUnderTest program;
  const QStringList sources = {"a.fmc", "b.fmc", "c.fmc", "d.fmc"};
  for (const QString& name : sources) {
    WriteFile(program.Path(name), FmcDrawing(3));
    WriteFile(program.Path(QString(name).replace(".fmc", ".dxf")), kOldTarget);
  }
  AddFiles(program, sources);

  {
    QStringList prompt_texts;
    QString focused_button;
    bool close_box_refused = false;
    ModalScript script;
    script
        .Then([&](QWidget* prompt) {
          prompt_texts << prompt->findChild<QPlainTextEdit*>("message_text")->toPlainText();
          focused_button =
              QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
          prompt->close();
          close_box_refused = prompt->isVisible();
          ClickLater(prompt, "Überschreiben");
        })
        .Then([&](QWidget* prompt) {
          prompt_texts << prompt->findChild<QPlainTextEdit*>("message_text")->toPlainText();
          // Enter answers the focused button, "Überspringen".
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        })
        .Then([&](QWidget* prompt) {
          prompt_texts << prompt->findChild<QPlainTextEdit*>("message_text")->toPlainText();
          ClickLater(prompt, "Alle überschreiben");
        });
    program.Menu("menu_start")->trigger();

    QVERIFY(script.Done());
    QCOMPARE(script.met, QStringList({"overwrite_prompt", "overwrite_prompt", "overwrite_prompt"}));
    QVERIFY(script.unexpected.isEmpty());
    QCOMPARE(prompt_texts[0],
             QStringLiteral("Die Datei\n%1\nexistiert bereits !").arg(program.Path("a.dxf")));
    QCOMPARE(prompt_texts[2],
             QStringLiteral("Die Datei\n%1\nexistiert bereits !").arg(program.Path("c.dxf")));
    QCOMPARE(focused_button, QStringLiteral("skip_button"));
    QVERIFY(close_box_refused);

    QCOMPARE(Row(program, 1), QStringLiteral("|A|"));
    QCOMPARE(Row(program, 2), QStringLiteral("M||E"));
    QCOMPARE(Row(program, 3), QStringLiteral("|A|"));
    // Overwritten without a question after "Alle überschreiben".
    QCOMPARE(Row(program, 4), QStringLiteral("|A|"));
    QVERIFY(ReadFile(program.Path("a.dxf")) != kOldTarget);
    QCOMPARE(ReadFile(program.Path("b.dxf")), std::string(kOldTarget));
    QVERIFY(ReadFile(program.Path("d.dxf")) != kOldTarget);
  }
  QVERIFY(program.Messages().contains(QStringLiteral("Zeile:   2:Fehlerstatus: 12")));

  // The switch lasts one run: the next run asks again, and "Abbrechen" ends it at that row.
  program.Menu("menu_mark_all_unprocessed")->trigger();
  ModalScript cancel;
  cancel.Then([&](QWidget* prompt) { ClickLater(prompt, "Abbrechen"); });
  program.Menu("menu_start")->trigger();
  QVERIFY(cancel.Done());
  QCOMPARE(Row(program, 1), QStringLiteral("M||E"));
  for (int row = 2; row <= 4; ++row) QCOMPARE(Row(program, row), QStringLiteral("M||"));
  QVERIFY(program.Messages().startsWith(QStringLiteral("Zeile:   1:Fehlerstatus: 10")));
  QVERIFY(!program.Messages().contains(QStringLiteral("Zeile:   2:")));
  // Four job entries from the first run, one from the second.
  const QString log = QString::fromStdString(ReadFile(program.LogPath()));
  QCOMPARE(log.count(QStringLiteral("\r\nZeile:   ")), 5);
  ExpectIdleLook(program);
}

void BatchRunTest::stopDuringTheBatch_data() {
  QTest::addColumn<QString>("way");
  QTest::newRow("Stop picture") << "picture";
  QTest::newRow("Stop menu item") << "menu";
  QTest::newRow("Escape in the grid") << "job_grid";
  QTest::newRow("Escape in the messages pane") << "messages_pane";
}

void BatchRunTest::stopDuringTheBatch() {
  QFETCH(QString, way);
  ProgramUnderTest program;
  WriteFile(program.Path("a.fmc"), FmcDrawing(200));
  WriteFile(program.Path("b.fmc"), FmcDrawing(3));
  AddFiles(program, {"a.fmc", "b.fmc"});

  ModalScript script;
  BusyLook look;
  // Runs in the first round of events, inside the conversion of row 1.
  WhenTrue stop([&] { return program.Logic().Busy(); },
                [&] {
                  look = LookAt(program, script);
                  MainWindow& form = program.Main();
                  if (way == "picture") {
                    QTest::mouseClick(form.Widgets().stop_picture, Qt::LeftButton);
                  } else if (way == "menu") {
                    program.Menu("menu_stop")->trigger();
                  } else {
                    QTest::keyClick(form.findChild<QWidget*>(way), Qt::Key_Escape);
                  }
                });
  program.Menu("menu_start")->trigger();

  QVERIFY(stop.Fired());
  ExpectBusyLook(look);
  QCOMPARE(Row(program, 1), QStringLiteral("M||E"));
  QCOMPARE(Row(program, 2), QStringLiteral("M||"));
  QVERIFY(program.Messages().startsWith(QStringLiteral("Zeile:   1:Fehlerstatus: 11")));
  QVERIFY(!program.Messages().contains(QStringLiteral("Zeile:   2:")));
  // The stopped job's target is gone; the next row was not started.
  QVERIFY(!QFileInfo::exists(program.Path("a.dxf")));
  QVERIFY(!QFileInfo::exists(program.Path("b.dxf")));
  QVERIFY(script.met.isEmpty());
  ExpectIdleLook(program);
  QVERIFY(program.Main().isVisible());
}

void BatchRunTest::cellSelectionWhileBusyReplacesTheMessages() {
  ProgramUnderTest program;
  WriteFile(program.Path("a.fmc"), FmcDrawing(50));
  WriteFile(program.Path("b.fmc"), FmcDrawing(3));
  AddFiles(program, {"a.fmc", "b.fmc"});
  WhenTrue click([&] { return program.Logic().Busy(); }, [&] { program.ClickCell(2, 4); });
  program.Menu("menu_start")->trigger();
  QVERIFY(click.Fired());
  const QString messages = program.Messages();
  QVERIFY2(messages.startsWith(QStringLiteral("2: b.fmc\n\n%1\n").arg(program.Path("b.fmc"))),
           qPrintable(messages));
  // The run's texts follow the row details.
  QVERIFY(messages.contains(QStringLiteral("Zeile:   1:Fehlerstatus: 0")));
  QVERIFY(messages.contains(QStringLiteral("Zeile:   2:Fehlerstatus: 0")));
  QCOMPARE(Row(program, 2), QStringLiteral("|A|"));
}

void BatchRunTest::stopDuringTheScan() {
  ProgramUnderTest program;
  // One round of events per folder entry, so that the stop lands after a known entry.
  program.Layer().SetEventInterval(0);
  constexpr int kFiles = 40;
  constexpr int kStopAfter = 5;
  const QString tree = program.Path("baum");
  QDir().mkpath(tree + "/unter");
  for (int i = 0; i < kFiles; ++i) {
    WriteFile(QStringLiteral("%1/%2teil%3.fmc").arg(tree, i % 2 ? "unter/" : "").arg(i), "");
  }
  ModalScript script;
  script.Then([&](QWidget* window) {
    // Typed without a trailing separator.
    window->findChild<QLineEdit*>("folder_edit")->setText(tree);
    ClickLater(window, "OK");
  });
  BusyLook look;
  WhenTrue stop(
      [&] { return program.Logic().Busy() && program.Logic().Table().JobCount() == kStopAfter; },
      [&] {
        look = LookAt(program, script);
        QTest::keyClick(program.Main().Widgets().job_grid, Qt::Key_Escape);
      });
  program.Menu("menu_add_folder_tree")->trigger();

  QVERIFY(script.Done());
  QVERIFY(stop.Fired());
  ExpectBusyLook(look);
  // The scan ended before the next entry at every level; the rows found so far stay.
  QCOMPARE(program.Logic().Table().JobCount(), kStopAfter);
  for (int row = 1; row <= kStopAfter; ++row) {
    QVERIFY(program.Cell(4, row).startsWith(tree + "/"));
    QCOMPARE(program.Cell(1, row), QStringLiteral("M"));
  }
  ExpectIdleLook(program);
  // The folder text is remembered as typed, even after a stop.
  const std::string settings = ReadFile(program.SettingsPath());
  QCOMPARE(settings.size(), std::size_t{1032});
  const std::string typed = ToBytes(tree);
  QCOMPARE(static_cast<std::size_t>(static_cast<unsigned char>(settings[772])), typed.size());
  QCOMPARE(settings.substr(773, typed.size()), typed);
  QVERIFY(!program.Logic().Modified());
}

// A run hands its texts and rows over faster than the window could lay them out; they wait for
// the next round of events, which shows them without any further call, and a read of the
// selection sees the row the logic chose last.
void BatchRunTest::paneTextAndRowWaitForTheNextRoundOfEvents() {
  ProgramUnderTest program;
  for (const char* name : {"a.fmc", "b.fmc", "c.fmc"}) WriteFile(program.Path(name), FmcDrawing(3));
  AddFiles(program, {"a.fmc", "b.fmc", "c.fmc"});
  QtWindowLayer& layer = program.Layer();
  QPlainTextEdit* pane = program.Main().Widgets().messages_pane;
  QTableView* grid = program.Main().Widgets().job_grid;

  layer.SetMessages("vorher\r\n");
  layer.AppendMessages("eins\r\n");
  layer.SelectRow(3);
  layer.AppendMessages("zwei\r\n");
  layer.SelectRow(2);
  QCoreApplication::processEvents();
  QCOMPARE(pane->toPlainText(), QStringLiteral("vorher\neins\nzwei\n"));
  QCOMPARE(grid->currentIndex().row(), 1);
  QCOMPARE(grid->currentIndex().column(), 5);

  layer.SelectRow(3);
  QCOMPARE(layer.Selection().top, 3);
  // A question shows the pane as it stands before it opens.
  layer.AppendMessages("drei\r\n");
  QString pane_at_question;
  ModalScript script;
  script.Then([&](QWidget* window) {
    pane_at_question = pane->toPlainText();
    ClickLater(window, "OK");
  });
  layer.ShowMessage("Hinweis");
  QVERIFY(script.Done());
  QCOMPARE(pane_at_question, QStringLiteral("vorher\neins\nzwei\ndrei\n"));
}

// Every job changes its row's cells; the grid is told once per round of events, while new
// rows are there at once.
void BatchRunTest::changedCellsReachTheGridOnceARound() {
  ProgramUnderTest program;
  for (const char* name : {"a.fmc", "b.fmc"}) WriteFile(program.Path(name), FmcDrawing(3));
  QtWindowLayer& layer = program.Layer();
  QAbstractItemModel* model = program.Main().Widgets().job_grid->model();
  QCoreApplication::processEvents();
  QSignalSpy cells(model, &QAbstractItemModel::dataChanged);

  AddFiles(program, {"a.fmc"});
  QCOMPARE(model->rowCount(), 2);
  cells.clear();
  layer.TableChanged();
  layer.TableChanged();
  QCOMPARE(cells.count(), 0);
  QCoreApplication::processEvents();
  QCOMPARE(cells.count(), 1);
  // A row added while cell changes wait is shown at once, the waiting change with it.
  layer.TableChanged();
  AddFiles(program, {"b.fmc"});
  QCOMPARE(model->rowCount(), 3);
  QCOMPARE(Row(program, 2), QStringLiteral("M||"));
}

QTEST_MAIN(BatchRunTest)
// Calls after every block may not each run a round of events, but rounds must keep coming: the
// first call runs one, calls right after it do not, and calls over the interval do.
void BatchRunTest::roundsOfEventsComeOncePerInterval() {
  ProgramUnderTest program;
  QtWindowLayer& layer = program.Layer();
  constexpr int kIntervalMs = 30;
  layer.SetEventInterval(kIntervalMs);
  int handled = 0;
  const auto post = [&handled] { QTimer::singleShot(0, [&handled] { ++handled; }); };

  post();
  layer.ProcessEvents();
  QCOMPARE(handled, 1);
  post();
  for (int call = 0; call < 100; ++call) layer.ProcessEvents();
  QCOMPARE(handled, 1);

  QElapsedTimer clock;
  clock.start();
  while (handled == 1 && clock.elapsed() < 5000) layer.ProcessEvents();
  QCOMPARE(handled, 2);
  // The coarse clock may lag its tick, hence the margin below the interval.
  QVERIFY2(clock.elapsed() >= kIntervalMs - 10, qPrintable(QString::number(clock.elapsed())));
}

void BatchRunTest::paneShowsAppendedTextAsWritten_data() {
  QTest::addColumn<QStringList>("pieces");
  QTest::addColumn<int>("paragraphs");
  const QString job = QStringLiteral(
      "Zeile:   1:Fehlerstatus: 0\r\n Quelldatei: a.fmc\r\n Zieldatei:  a.dxf\r\n"
      " Datei konvertiert\r\n\r\n");
  // Each job's lines are one paragraph, and the empty last one of the document.
  QTest::newRow("three jobs") << QStringList{job, job, job} << 4;
  QTest::newRow("jobs in one round") << QStringList{job + job} << 3;
  QTest::newRow("empty lines") << QStringList{"\r\n\r\na\r\n\r\n\r\nb"} << 5;
  QTest::newRow("no line end at the end") << QStringList{"a\r\nb", "c\r\nd"} << 1;
  QTest::newRow("lone CR and LF") << QStringList{"a\rb\nc\r\n", "\r", "x\n\r\nd"} << 7;
  QTest::newRow("umlauts") << QStringList{"Grö\u00dfe\r\n\u00c4nderung\r\n"} << 2;
}

// Whatever the pane makes of the appended text, it shows and copies the same lines as the text
// put into a plain text pane at once.
void BatchRunTest::paneShowsAppendedTextAsWritten() {
  QFETCH(QStringList, pieces);
  QFETCH(int, paragraphs);
  ProgramUnderTest program;
  QtWindowLayer& layer = program.Layer();
  QString whole;
  for (const QString& piece : pieces) {
    layer.AppendMessages(ToBytes(piece));
    QCoreApplication::processEvents();
    whole += piece;
  }
  QPlainTextEdit reference;
  reference.setPlainText(DisplayText(ToBytes(whole)));
  QPlainTextEdit* pane = program.Main().Widgets().messages_pane;
  QCOMPARE(pane->toPlainText(), reference.toPlainText());
  pane->selectAll();
  QCOMPARE(pane->textCursor().selection().toPlainText(), reference.toPlainText());
  QCOMPARE(pane->document()->blockCount(), paragraphs);
}

#include "batch_run_test.moc"
