// What the desktop program adds to its window: files and folders dropped on the job table, the
// files named on the command line, the progress beside "Stop", and the preview of a row's target.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include "dialogs/clickable_label.h"
#include "dialogs/text_bridge.h"
#include "gui_test_support.h"
#include "persistence/job_list_file.h"
#include "preview/drawing_canvas.h"
#include "preview/preview_window.h"

using namespace korvane;
using namespace korvane::testing;

namespace {

// Drags the paths over the table and, when the table takes them, drops them there. Returns
// whether the drag was accepted.
bool DropOnTable(ProgramUnderTest& program, const QStringList& paths) {
  // An item view handles drag and drop on its viewport, so both events go there and not to the
  // grid itself.
  QWidget* viewport = program.Main().Widgets().job_grid->viewport();
  QMimeData data;
  QList<QUrl> urls;
  // Local paths become file URLs because that is the form in which a file manager hands over
  // dragged files.
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  const QPoint middle = viewport->rect().center();
  QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers at once and does not take the event over, so data and enter can live on the
  // stack until the function returns.
  QApplication::sendEvent(viewport, &enter);
  // A refused drag ends here without a drop event. A false result therefore means that the table
  // was never offered the files.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  // The rows come once the drop event has returned.
  QCoreApplication::processEvents();
  return drop.isAccepted();
}

// The source paths in table order. Rows count from 1 up to JobCount, which leaves out the empty
// trailing row that the grid shows below the jobs.
QStringList Sources(ProgramUnderTest& program) {
  QStringList sources;
  for (int row = 1; row <= program.Logic().Table().JobCount(); ++row)
    sources << program.Cell(kColSource, row);
  return sources;
}

// A double-click as the window system delivers it: press, release, press, the double-click
// itself, release.
void DoubleClick(QTableView* grid, const QModelIndex& cell) {
  QWidget* viewport = grid->viewport();
  // visualRect is given in viewport coordinates. The same point serves the four QTest calls and,
  // mapped to the screen, the hand-made event.
  const QPointF at = grid->visualRect(cell).center();
  const QPointF global = viewport->mapToGlobal(at);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, at.toPoint());
  QTest::mousePress(viewport, Qt::LeftButton, {}, at.toPoint());
  // This event comes between the second press and its release, so the left button is passed both
  // as the cause and as still held down.
  QMouseEvent twice(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(viewport, &twice);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, at.toPoint());
}

// True when the bar and the counter are both on screen. The negated form is weaker: it also holds
// when one of the two is still showing.
bool ProgressShown(ProgramUnderTest& program) {
  return program.Main().Widgets().progress_bar->isVisible() &&
         program.Main().Widgets().progress_counter->isVisible();
}

}  // namespace

// Every test builds its own ProgramUnderTest with its own temporary folder, so the tests share no
// rows, settings or files and can run in any order.
class DropProgressPreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void droppedFilesAndFoldersBecomeRows();
  void dropIsRefusedWhileBusy();
  void commandLineOpensAJobListAndAddsFiles();
  void progressFollowsABatchAndDisappears();
  void progressFollowsAFolderScan();
  void doubleClickOrEnterPreviewsTheTarget();
  void missingTargetIsReportedAndBusyOffersNoPreview();
};

void DropProgressPreviewTest::droppedFilesAndFoldersBecomeRows() {
  ProgramUnderTest program;
  // The folders must exist before the loop below, because WriteFile creates files but no folders.
  QDir(program.Path(QString())).mkpath(QStringLiteral("baum/unter"));
  for (const char* name :
       {"a.fmc", "B.FMC", "notiz.txt", "baum/x.fmc", "baum/unter/y.fmc", "baum/z.dxf"}) {
    WriteFile(program.Path(name), FmcDrawing(1));
  }
  QVERIFY(DropOnTable(program,
                      {program.Path("a.fmc"), program.Path("notiz.txt"), program.Path("B.FMC")}));
  QCOMPARE(Sources(program), (QStringList{program.Path("a.fmc"), program.Path("B.FMC")}));
  QCOMPARE(program.Cell(kColTarget, 1), program.Path("a.dxf"));
  QCOMPARE(program.Cell(kColMarked, 2), QStringLiteral("M"));
  QCOMPARE(program.Messages(),
           QStringLiteral("1 Datei wurde nicht hinzugefügt (keine FMC-Datei und kein Ordner).\n"));
  QVERIFY(program.Logic().Modified());

  QVERIFY(DropOnTable(program, {program.Path("baum")}));
  // The first two rows come from the drop above and are cut off. Sorting makes the check
  // independent of the order in which the folders are read; "baum/unter" sorts before "baum/x"
  // because u precedes x. The file z.dxf must not appear.
  QStringList tree = Sources(program).mid(2);
  tree.sort();
  QCOMPARE(tree, (QStringList{program.Path("baum/unter/y.fmc"), program.Path("baum/x.fmc")}));
  // DropOnTable handled the pending events before it returned, so the folder scan must already be
  // over here, with "Start" available again.
  QVERIFY(!program.Logic().Busy());
  QVERIFY(program.Menu("menu_start")->isEnabled());
}

// The drop is tried from inside a running batch, so the test needs a batch that handles events
// while it converts. The drawing of 400 lines gives the timer of WhenTrue time to fire.
void DropProgressPreviewTest::dropIsRefusedWhileBusy() {
  ProgramUnderTest program;
  program.Layer().SetEventInterval(0);
  WriteFile(program.Path("lang.fmc"), FmcDrawing(400));
  WriteFile(program.Path("dazu.fmc"), FmcDrawing(1));
  program.AnswerOpenDialogWith({"lang.fmc"});
  program.Menu("menu_add_files")->trigger();
  // Starts as true so that the test cannot pass when the action below never ran.
  bool accepted_while_busy = true;
  WhenTrue during_batch([&] { return program.Logic().Busy(); },
                        [&] {
                          accepted_while_busy = DropOnTable(program, {program.Path("dazu.fmc")});
                        });
  program.Menu("menu_start")->trigger();
  // Nothing waits between the trigger and this check, so the batch has to run to its end inside
  // trigger(), and the action within it.
  QVERIFY(during_batch.Fired());
  QVERIFY(!accepted_while_busy);
  QCOMPARE(Sources(program), QStringList{program.Path("lang.fmc")});
  // Idle again, the table takes drops.
  QVERIFY(DropOnTable(program, {program.Path("dazu.fmc")}));
  QCOMPARE(program.Logic().Table().JobCount(), 2);
}

// A list file is opened, a drawing is appended after the list's rows, and a name that is neither
// drawing nor folder ends up in the same message as a refused drop. The word "debug" turns the
// debug panel on.
void DropProgressPreviewTest::commandLineOpensAJobListAndAddsFiles() {
  // The arguments must name existing files before the program is built, so they lie in a folder of
  // their own. Declared first, it also outlives the program.
  QTemporaryDir data;
  const QString list = data.filePath(QStringLiteral("auftrag.krv"));
  const QString listed = data.filePath(QStringLiteral("p.fmc"));
  // The list names p.fmc, which is never written to disk. A row read from a list must therefore
  // appear without its source being there.
  WriteFile(list, FormatJobList(
                      {{true, JobStatus::Open, ToBytes(listed), ToBytes(data.filePath("p.dxf"))}}));
  WriteFile(data.filePath(QStringLiteral("q.fmc")), FmcDrawing(1));
  ProgramUnderTest program({"debug", ToBytes(list), ToBytes(data.filePath("q.fmc")),
                            ToBytes(data.filePath("fehlt.txt"))});
  // The files come once the shown window has handled its first events.
  QTRY_COMPARE(program.Logic().Table().JobCount(), 2);
  // The row of the list comes first and q.fmc second, in the order of the arguments.
  QCOMPARE(Sources(program), (QStringList{listed, data.filePath("q.fmc")}));
  QCOMPARE(program.Logic().ListFileName(), ToBytes(list));
  QVERIFY(program.Main().Widgets().debug_panel->isVisible());
  QCOMPARE(program.Messages(),
           QStringLiteral("1 Datei wurde nicht hinzugefügt (keine FMC-Datei und kein Ordner).\n"));
}

void DropProgressPreviewTest::progressFollowsABatchAndDisappears() {
  ProgramUnderTest program;
  program.Layer().SetEventInterval(0);
  QStringList names;
  for (int i = 1; i <= 3; ++i) {
    names << QStringLiteral("t%1.fmc").arg(i);
    // Three drawings of 300 lines keep the batch going long enough for the watching timer to see
    // it.
    WriteFile(program.Path(names.back()), FmcDrawing(300));
  }
  program.AnswerOpenDialogWith(names);
  program.Menu("menu_add_files")->trigger();
  // Adding files alone must not bring up the progress; it belongs to the running batch.
  QVERIFY(!ProgressShown(program));

  QStringList counters;
  bool stop_beside = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // The timer may also fire just before or after the batch, or before the bar is laid out. Such
    // moments say nothing and are skipped.
    if (!program.Logic().Busy() || !ProgressShown(program)) return;
    const QString counter = program.Main().Widgets().progress_counter->text();
    // The timer fires far more often than the counter changes, so equal neighbours are stored
    // once.
    if (counters.isEmpty() || counters.back() != counter) counters << counter;
    // Overwritten at every sighting, so the last one decides. Both positions are relative to the
    // parent widget and can be compared only while picture and bar share one parent.
    stop_beside = program.Main().Widgets().stop_picture->isVisible() &&
                  program.Main().Widgets().stop_picture->geometry().right() <
                      program.Main().Widgets().progress_bar->x();
  });
  watch.start(0);
  program.Menu("menu_start")->trigger();
  watch.stop();
  // Without this check the loop below would pass on an empty list.
  QVERIFY2(!counters.isEmpty(), "no progress seen while busy");
  for (const QString& counter : counters) {
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-3] / 3$")).match(counter).hasMatch(),
             qPrintable(counter));
  }
  QVERIFY(stop_beside);
  // The maximum is the number of jobs, and it stays readable after the bar has been hidden.
  QCOMPARE(program.Main().Widgets().progress_bar->maximum(), 3);
  QVERIFY(!ProgressShown(program));
  QVERIFY(!program.Main().Widgets().time_left->isVisible());
}

void DropProgressPreviewTest::progressFollowsAFolderScan() {
  ProgramUnderTest program;
  program.Layer().SetEventInterval(0);
  QDir(program.Path(QString())).mkpath(QStringLiteral("baum/a/b"));
  // The content is no drawing at all: a scan collects files by name and does not convert them.
  for (const char* name : {"baum/1.fmc", "baum/a/2.fmc", "baum/a/b/3.fmc"})
    WriteFile(program.Path(name), "x");
  QString counter;
  // A value the program would not set, so that a maximum never read cannot pass for the expected
  // 0.
  int maximum = -1;
  // Waiting for the second row while the scan still runs fixes what the counter can say: 2 or, if
  // the third file has just been found, 3.
  WhenTrue during_scan(
      [&] { return program.Logic().ScanRunning() && program.Logic().Table().JobCount() >= 2; },
      [&] {
        counter = program.Main().Widgets().progress_counter->text();
        maximum = program.Main().Widgets().progress_bar->maximum();
      });
  // The scan runs while DropOnTable handles pending events, which is also when the timer of
  // during_scan gets its turn.
  QVERIFY(DropOnTable(program, {program.Path("baum")}));
  QVERIFY(during_scan.Fired());
  QVERIFY2(QRegularExpression(QStringLiteral("^[23] gefunden$")).match(counter).hasMatch(),
           qPrintable(counter));
  // No end known: the bar only shows that something happens.
  QCOMPARE(maximum, 0);
  QVERIFY(!ProgressShown(program));
}

// The job is converted first, because a preview needs the target file on disk. The "A" in the
// processed column confirms that before the double-click.
void DropProgressPreviewTest::doubleClickOrEnterPreviewsTheTarget() {
  ProgramUnderTest program;
  WriteFile(program.Path("teil.fmc"), FmcDrawing(4));
  program.AnswerOpenDialogWith({"teil.fmc"});
  program.Menu("menu_add_files")->trigger();
  program.Menu("menu_start")->trigger();
  QCOMPARE(program.Cell(kColProcessed, 1), QStringLiteral("A"));

  QTableView* grid = program.Main().Widgets().job_grid;
  // Model rows count from 0, so this is the job that Cell and ClickCell call row 1.
  const QModelIndex cell = grid->model()->index(0, kColSource);
  DoubleClick(grid, cell);
  PreviewWindow* preview = program.Layer().Preview();
  QVERIFY(preview != nullptr);
  QVERIFY(preview->isVisible());
  QCOMPARE(preview->windowTitle(), QStringLiteral("Vorschau – teil.dxf"));
  QVERIFY(preview->Canvas()->Message().isEmpty());
  // The drawing calls its layer "Kontur", while the preview must list it once and in capitals.
  QCOMPARE(preview->LayerList()->findItems(QStringLiteral("KONTUR"), Qt::MatchExactly).size(), 1);

  // Enter in the messages pane is no Enter on a row; in the grid it opens the same window again.
  preview->close();
  // Makes row 1 current, so that the key press in the messages pane could open a preview if it
  // were wrongly taken for one on the row.
  program.ClickCell(1, kColTarget);
  QTest::keyClick(program.Main().Widgets().messages_pane, Qt::Key_Return);
  QVERIFY(!preview->isVisible());
  QTest::keyClick(grid, Qt::Key_Return);
  QVERIFY(preview->isVisible());
  // The same object as before: closing the preview hides the window and does not destroy it, so
  // the pointer taken earlier is still good.
  QCOMPARE(program.Layer().Preview(), preview);
  preview->close();
}

// The job is added but not converted, so neu.dxf does not exist and Enter has to bring a message
// in place of a preview.
void DropProgressPreviewTest::missingTargetIsReportedAndBusyOffersNoPreview() {
  ProgramUnderTest program;
  program.Layer().SetEventInterval(0);
  WriteFile(program.Path("neu.fmc"), FmcDrawing(400));
  program.AnswerOpenDialogWith({"neu.fmc"});
  program.Menu("menu_add_files")->trigger();
  program.ClickCell(1, kColSource);
  {
    // The script must exist before the key press, since keyClick does not return until the message
    // box has been closed.
    ModalScript script;
    QString text;
    script.Then([&](QWidget* box) {
      text = BoxText(box);
      ClickLater(box, QStringLiteral("OK"));
    });
    // This is the Enter key of the number pad; the other presses use Key_Return, so both keys are
    // covered.
    QTest::keyClick(program.Main().Widgets().job_grid, Qt::Key_Enter);
    QVERIFY(script.Done());
    QCOMPARE(text,
             QStringLiteral("Die Zieldatei\n%1\nexistiert nicht !").arg(program.Path("neu.dxf")));
    QVERIFY(program.Layer().Preview() == nullptr);
  }
  // While the batch runs, neither a double-click nor Enter opens anything, not even the message.
  ModalScript none;
  // The script called none has no steps. A message opened during the batch would be recorded by it
  // and rejected, and would then fail the last check.
  WhenTrue during_batch([&] { return program.Logic().Busy(); },
                        [&] {
                          QTableView* grid = program.Main().Widgets().job_grid;
                          DoubleClick(grid, grid->model()->index(0, 4));
                          QTest::keyClick(grid, Qt::Key_Return);
                        });
  program.Menu("menu_start")->trigger();
  QVERIFY(during_batch.Fired());
  QVERIFY(program.Layer().Preview() == nullptr);
  QVERIFY(none.unexpected.isEmpty());
}

QTEST_MAIN(DropProgressPreviewTest)
#include "drop_progress_preview_test.moc"
