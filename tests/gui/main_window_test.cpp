// The main window driven as a user would: start state, menu, adding files, keys, cell
// selection, closing, settings, help and info.
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyleOption>
#include <QTableView>
#include <QTest>

#include "desktop/program_info.h"
#include "dialogs/clickable_label.h"
#include "dialogs/text_bridge.h"
#include "gui_test_support.h"
#include "mainwindow/path_cell_delegate.h"

using namespace korvane;
using namespace korvane::testing;

namespace {

// One line per menu entry: name, caption, visible, and "-" for a separator.
QStringList Entries(const QList<QAction*>& actions) {
  // The flag is that of the entry itself, not whether its menu is open. A separator has no caption
  // and gives, for example, "menu_list_separator||shown|-".
  QStringList entries;
  for (const QAction* action : actions) {
    entries << QStringLiteral("%1|%2|%3%4")
                   .arg(action->objectName(), action->text())
                   .arg(action->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
                   .arg(action->isSeparator() ? QStringLiteral("|-") : QString());
  }
  return entries;
}

// A menu and the entry that opens it carry the same object name. The type tells them apart: this
// finds the QMenu, while ProgramUnderTest::Menu finds the QAction.
QMenu* Submenu(MainWindow& form, const char* name) {
  return form.findChild<QMenu*>(QString::fromLatin1(name));
}

}  // namespace

// Each test starts its own program in a fresh folder, so rows, settings file and log never carry
// over. A slot ending in _data supplies the rows for the test of the same name, which then runs
// once per row.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startState();
  void gridColumnsFitTheirTitlesAtLeastAsWideAsStated();
  void longPathsKeepTheirFileNameAndShowWholeInTheTooltip();
  void toolbarPicturesAreDrawnToSize();
  void menuIsExactlyAsListed();
  void menuItemsOpenTheirWindows_data();
  void menuItemsOpenTheirWindows();
  void fileDialogRequests_data();
  void fileDialogRequests();
  void addingFilesAppendsMarkedRowsInDialogOrder();
  void cancelledFileDialogAddsNothing();
  void insertKeyAddsFilesOncePerPress_data();
  void insertKeyAddsFilesOncePerPress();
  void spaceTogglesTheStatusCellOfTheCurrentColumn_data();
  void spaceTogglesTheStatusCellOfTheCurrentColumn();
  void deleteKeyAsksBeforeDeleting();
  void cellSelectionShowsTheRowInTheMessagesPane();
  void editCommandsChangeTheStatusCells();
  void closeAsksOnlyForAnUnsavedTable();
  void beendenWritesTheSettingsEvenWhenTheCloseIsCancelled();
  void helpTextHoldsTheRunLogPath();
  void infoWindowShowsLabelsAndOpensLinks();
  void folderSettingsWindowFeedsNewTargets();
};

// Fixes what a user finds before doing anything: sizes, headers, enabled menus, visible pictures
// and the colours of the messages pane.
void MainWindowTest::startState() {
  ProgramUnderTest program;
  MainWindow& form = program.Main();
  QCOMPARE(form.windowTitle(), QStringLiteral("Korvane    Ver.: 01.03"));
  QCOMPARE(form.centralWidget()->size(), QSize(670, 524));

  QTableView* grid = form.Widgets().job_grid;
  const QStringList headers = {QString(), "Markiert",   "Abgearbeitet",
                               "Fehler",  "Quelldatei", "Zieldatei"};
  QCOMPARE(grid->model()->columnCount(), 6);
  for (int col = 0; col < 6; ++col) {
    QCOMPARE(grid->model()->headerData(col, Qt::Horizontal).toString(), headers[col]);
    // Interactive sections can be dragged to another width by the user and are not resized by the
    // header itself.
    QCOMPARE(grid->horizontalHeader()->sectionResizeMode(col), QHeaderView::Interactive);
  }
  // Only the empty trailing row below the header.
  QCOMPARE(grid->model()->rowCount(), 1);
  // Cells change through keys and menu commands and never by typing into them, and one single cell
  // is selected at a time, not a whole row.
  QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  QCOMPARE(grid->selectionMode(), QAbstractItemView::SingleSelection);
  QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectItems);
  QVERIFY(!grid->verticalHeader()->isVisible());
  // With the focus on the grid, its keys such as Insert, Space and Delete work without a click
  // first.
  QVERIFY(grid->hasFocus());

  QVERIFY(!program.Menu("menu_stop")->isEnabled());
  for (const char* name : {"menu_start", "menu_list", "menu_edit", "menu_settings", "menu_help"}) {
    QVERIFY2(program.Menu(name)->isEnabled(), name);
  }
  QVERIFY(form.Widgets().add_picture->isVisible());
  QVERIFY(form.Widgets().convert_picture->isVisible());
  QVERIFY(!form.Widgets().stop_picture->isVisible());
  // "Stop" takes the place of "Add" while the program is busy, so the two share their left edge
  // and are not shown together here.
  QCOMPARE(form.Widgets().stop_picture->x(), form.Widgets().add_picture->x());

  QCOMPARE(form.Widgets().toolbar->height(), 41);
  QCOMPARE(form.Widgets().messages_panel->height(), 108);
  QVERIFY(!form.Widgets().debug_panel->isVisible());
  QCOMPARE(form.Widgets().source_pane->toPlainText(), QStringLiteral("Memo1"));
  QCOMPARE(form.Widgets().command_pane->toPlainText(), QStringLiteral("Memo1"));
  QVERIFY(form.Widgets().messages_pane->isReadOnly());
  QCOMPARE(form.Widgets().messages_pane->palette().color(QPalette::Text), QColor(Qt::red));
  // The pane's background is the button colour of the window, so the red text appears to stand on
  // the window itself.
  QCOMPARE(form.Widgets().messages_pane->palette().color(QPalette::Base),
           form.palette().color(QPalette::Button));
  // Without the debug panes the grid takes their room.
  QCOMPARE(form.Widgets().grid_panel->height(), 524 - 41 - 108);
}

// The widths first laid out (for 96 dots per inch) are the least; a title that needs more in
// the header's font widens its column, so that no title is cut.
void MainWindowTest::gridColumnsFitTheirTitlesAtLeastAsWideAsStated() {
  ProgramUnderTest program;
  QTableView* grid = program.Main().Widgets().job_grid;
  QHeaderView* header = grid->horizontalHeader();
  const int stated[] = {42, 69, 67, 67, 207, 200};
  // The stated widths are scaled to the screen. At 120 dots per inch the factor is 1.25, and 67
  // becomes 84.
  const double scale = header->logicalDpiX() / 96.0;
  const QFontMetrics metrics(header->font());
  bool widened = false;
  for (int col = 0; col < 6; ++col) {
    const QString title = grid->model()->headerData(col, Qt::Horizontal).toString();
    QVERIFY2(grid->columnWidth(col) >= qRound(stated[col] * scale), qPrintable(title));
    // The size hint includes the header's own margins, so it asks for more than the bare text
    // width in the next check.
    QVERIFY2(grid->columnWidth(col) >= header->sectionSizeHint(col), qPrintable(title));
    QVERIFY2(grid->columnWidth(col) > metrics.horizontalAdvance(title), qPrintable(title));
    widened = widened || grid->columnWidth(col) > qRound(stated[col] * scale);
  }
  // "Abgearbeitet" does not fit the 67 pixels it was once given.
  QVERIFY(metrics.horizontalAdvance(QStringLiteral("Abgearbeitet")) > 67 * scale - 8);
  // At least one column has to be wider than stated. The check above makes sure that the header's
  // font really calls for it.
  QVERIFY(widened);
}

void MainWindowTest::longPathsKeepTheirFileNameAndShowWholeInTheTooltip() {
  ProgramUnderTest program;
  const QString folder =
      QStringLiteral("ein/sehr/langer/ordnername/mit/vielen/ebenen/darunter/und/noch/mehr");
  // Only the folders are made. The file itself is never written, since choosing it in the dialog
  // is enough to get a row.
  QVERIFY(QDir().mkpath(program.Path(folder)));
  program.AnswerOpenDialogWith({folder + QStringLiteral("/flanschplatte.fmc")});
  QTest::mouseClick(program.Main().Widgets().add_picture, Qt::LeftButton);
  QTableView* grid = program.Main().Widgets().job_grid;
  for (int col : {kColSource, kColTarget}) {
    const QModelIndex cell = grid->model()->index(0, col);
    const QString path = cell.data().toString();
    const QString name = QFileInfo(path).fileName();
    // Holds for both columns, since source and target differ in the extension alone.
    QVERIFY(name.startsWith(QStringLiteral("flanschplatte.")));
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), path);
    // Too long for its column, the path is shown without the middle of its folders.
    auto* delegate = dynamic_cast<PathCellDelegate*>(grid->itemDelegateForColumn(col));
    QVERIFY(delegate != nullptr);
    // The option is filled by hand as the view would do it for painting: font and state from the
    // grid, the rectangle from the cell. Room and font decide how much of the path is left.
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.widget = grid;
    option.rect = grid->visualRect(cell);
    // Makes sure that the path is too wide for its column. Otherwise the checks below would look
    // at an unshortened text.
    QVERIFY(option.fontMetrics.horizontalAdvance(path) > option.rect.width());
    // The text keeps the first four characters and the whole file name, with an ellipsis in
    // between, and has to fit into the column.
    const QString shown = delegate->ShownText(option, cell);
    QVERIFY2(shown.endsWith(QLatin1Char('/') + name), qPrintable(shown));
    QVERIFY2(shown.startsWith(path.left(4)), qPrintable(shown));
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY(option.fontMetrics.horizontalAdvance(shown) < option.rect.width());
  }
  // A path that fits stays whole; a name wider than the room loses its middle like any text.
  const QFontMetrics metrics(grid->font());
  // 1000 pixels are far more than these eight characters need, so nothing may be cut.
  QCOMPARE(ElidePath(QStringLiteral("/a/b.fmc"), metrics, 1000), QStringLiteral("/a/b.fmc"));
  const QString wide = QStringLiteral("/a/") + QString(200, QLatin1Char('x')) + ".fmc";
  // The name alone has over 200 characters and cannot fit into 100 pixels. Keeping it whole is
  // impossible, so the result must equal Qt's own shortening in the middle.
  QCOMPARE(ElidePath(wide, metrics, 100), metrics.elidedText(wide, Qt::ElideMiddle, 100));
  // The status and number columns have no tooltip.
  QCOMPARE(grid->model()->index(0, kColMarked).data(Qt::ToolTipRole), QVariant());
}

// Checks the pictures by single pixels. Going inwards along the diagonal, (0, 0) lies on the
// border, (2, 2) or (3, 3) on an inner frame and (5, 5) on the field.
void MainWindowTest::toolbarPicturesAreDrawnToSize() {
  ProgramUnderTest program;
  struct Picture {
    ClickableLabel* label;
    QSize size;
    QColor edge;   // outermost pixel
    QColor field;  // just left of the middle of the word, below the letters' baseline area
  };
  const QColor red(255, 0, 0), yellow(255, 255, 0), green(0, 128, 0);
  MainWindow& form = program.Main();
  for (const Picture& p : {Picture{form.Widgets().add_picture, {46, 25}, red, green},
                           Picture{form.Widgets().convert_picture, {77, 25}, red, green},
                           Picture{form.Widgets().stop_picture, {49, 25}, yellow, red}}) {
    const QImage image = p.label->pixmap().toImage();
    QCOMPARE(image.size(), p.size);
    // The label is exactly as large as its picture, so the area that reacts to a click does not
    // reach beyond what is drawn.
    QCOMPARE(p.label->size(), p.size);
    QCOMPARE(image.pixelColor(0, 0), p.edge);
    QCOMPARE(image.pixelColor(5, 5), p.field);
  }
  // "Add" and "Convert": a yellow frame inside the thin red border.
  QCOMPARE(form.Widgets().add_picture->pixmap().toImage().pixelColor(2, 2), yellow);
  // "Stop": yellow, then green, around the red field.
  QCOMPARE(form.Widgets().stop_picture->pixmap().toImage().pixelColor(3, 3), green);
}

// Whole lists are compared, so an entry that is missing, added, renamed, moved or hidden fails the
// test. A new menu entry has to be entered here as well.
void MainWindowTest::menuIsExactlyAsListed() {
  ProgramUnderTest program;
  MainWindow& form = program.Main();
  QCOMPARE(Entries(form.menuBar()->actions()),
           QStringList({"menu_start|&Start|shown", "menu_stop|Stop|shown", "menu_list|&Liste|shown",
                        "menu_edit|&Editieren|shown", "menu_settings|Einstellungen|shown",
                        "menu_help|&Hilfe|shown"}));
  QCOMPARE(Entries(Submenu(form, "menu_list")->actions()),
           QStringList({"menu_new_list|Neu|shown", "menu_open_list|Öffnen...|shown",
                        "menu_save_list|Speichern|shown",
                        "menu_save_list_as|Speichern unter...|shown",
                        "menu_list_separator||shown|-", "menu_quit|Beenden|shown"}));
  QCOMPARE(Entries(Submenu(form, "menu_edit")->actions()),
           QStringList({"menu_mark_all_unprocessed|Alle setzen (als unbearbeitet markieren)|shown",
                        "menu_remove_all_marks|Alle Markierungen entfernen|shown",
                        "menu_marks_separator||shown|-",
                        "menu_delete_processed|Abgearbeitete Einträge löschen|shown",
                        "menu_add_items_separator||shown|-",
                        "menu_add_files|FMC-Datei(en) hinzufügen \"Add\"|shown",
                        "menu_add_folder_tree|Alle Dateien eines Ordners + aller Unterordner "
                        "hinzufügen|shown"}));
  // "DXF" and "Optionen" are hidden but do exist, so they can still be found by name and
  // triggered.
  QCOMPARE(Entries(Submenu(form, "menu_settings")->actions()),
           QStringList({"menu_dxf|DXF|hidden", "menu_folder_settings|Ordnereinstellungen...|shown",
                        "menu_options|Optionen|hidden"}));
  // These entries count as shown although the menu above them is hidden, because each action
  // reports its own flag.
  QCOMPARE(Entries(Submenu(form, "menu_dxf")->actions()),
           QStringList({"menu_dxf_create|DXF-Datein erzeugen|shown",
                        "menu_dxf_lines_and_arcs|Erstelle Geraden und "
                        "Kreisbögen (evtl. offene Konturen !!!)|shown",
                        "menu_dxf_polylines|Erstelle 2D-Polylinien|shown"}));
  for (const char* radio : {"menu_dxf_lines_and_arcs", "menu_dxf_polylines"}) {
    QAction* item = program.Menu(radio);
    QVERIFY(item->isCheckable());
    QVERIFY(!item->isChecked());
    // The two exclude each other once one is chosen. An exclusive group may start with none
    // checked, and that is the expected state here.
    QVERIFY(item->actionGroup() != nullptr && item->actionGroup()->isExclusive());
  }
  QCOMPARE(Entries(Submenu(form, "menu_help")->actions()),
           QStringList({"menu_short_description|Kurzbeschreibung|shown", "menu_info|Info|shown"}));
}

// The names of the columns must match those fetched in the test, and each row gives the menu
// entry, the object name of its window and the window's title.
void MainWindowTest::menuItemsOpenTheirWindows_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("title");
  QTest::newRow("Kurzbeschreibung") << "menu_short_description"
                                    << "help_window"
                                    << "Hilfe";
  QTest::newRow("Info") << "menu_info"
                        << "info_window"
                        << "Info";
  // The entry is hidden in the menu, but triggering the action opens its window all the same.
  QTest::newRow("Optionen") << "menu_options"
                            << "options_window"
                            << "Optionen";
  // Titles are compared letter by letter and are independent of the menu captions, so changing one
  // does not change the other.
  QTest::newRow("Ordnereinstellungen") << "menu_folder_settings"
                                       << "folder_settings_window"
                                       << "Ordnereeinstellungen";
  QTest::newRow("folder tree") << "menu_add_folder_tree"
                               << "add_folder_window"
                               << "Add Ordner";
}

void MainWindowTest::menuItemsOpenTheirWindows() {
  QFETCH(QString, item);
  QFETCH(QString, window);
  QFETCH(QString, title);
  ProgramUnderTest program;
  QString seen_title;
  ModalScript script;
  // The step is set up before the trigger, because trigger() returns only when the window has been
  // closed. The title is kept for later, since a failing QCOMPARE in here would leave just this
  // step.
  script.Then([&](QWidget* modal) {
    seen_title = modal->windowTitle();
    RejectLater(modal);
  });
  program.Menu(item.toLatin1().constData())->trigger();
  // Exactly one window may have opened, and it must be the expected one.
  QCOMPARE(script.met, QStringList{window});
  QCOMPARE(seen_title, title);
  QVERIFY(script.unexpected.isEmpty());
  // Closed without confirming: the settings were not written.
  QVERIFY(!QFileInfo::exists(program.SettingsPath()));
}

void MainWindowTest::fileDialogRequests_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<bool>("save");
  QTest::addColumn<int>("dialog");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("extension");
  QTest::addColumn<bool>("multi");
  // A filter is a chain of description and pattern separated by bars. The one for drawings offers
  // two choices, the one for job lists a single one.
  const QString fmc = QStringLiteral("FMC-Dateien (*.fmc)|*.fmc|Alle Dateiformate (*.*)|*.*");
  const QString krv = QStringLiteral("KRV-Dateien (*.krv) |*.krv");
  QTest::newRow("add files") << "menu_add_files" << false << int(FileDialogId::AddFiles) << fmc
                             << "fmc" << true;
  QTest::newRow("open list") << "menu_open_list" << false << int(FileDialogId::OpenJobList) << krv
                             << "krv" << false;
  QTest::newRow("save list") << "menu_save_list_as" << true << int(FileDialogId::SaveJobList) << krv
                             << "krv" << false;
  // "Speichern" on a table without a file name has to ask for one, so it makes the same request as
  // "Speichern unter...".
  QTest::newRow("save unnamed list")
      << "menu_save_list" << true << int(FileDialogId::SaveJobList) << krv << "krv" << false;
}

void MainWindowTest::fileDialogRequests() {
  QFETCH(QString, item);
  QFETCH(bool, save);
  QFETCH(int, dialog);
  QFETCH(QString, filter);
  QFETCH(QString, extension);
  QFETCH(bool, multi);
  ProgramUnderTest program;
  std::vector<FileDialogRequest> requests;
  // Both hooks record into the same list and answer with nothing, which stands for a cancelled
  // dialog.
  program.Layer().SetOpenDialogHook([&](const FileDialogRequest& r) {
    requests.push_back(r);
    return std::vector<std::string>{};
  });
  program.Layer().SetSaveDialogHook([&](const FileDialogRequest& r) {
    requests.push_back(r);
    return std::string();
  });
  program.Menu(item.toLatin1().constData())->trigger();
  // One request in the shared list means that one dialog was opened in total, whether for opening
  // or for saving.
  QCOMPARE(requests.size(), std::size_t{1});
  const FileDialogRequest& r = requests.front();
  // The id tells which dialog was asked for; both save entries share SaveJobList.
  QCOMPARE(int(r.dialog), dialog);
  QCOMPARE(QString::fromStdString(r.filter), filter);
  QCOMPARE(QString::fromStdString(r.default_extension), extension);
  QCOMPARE(r.multi_select, multi);
  Q_UNUSED(save);
  // Cancelled: nothing added, nothing saved, nothing logged beyond the start entry.
  QCOMPARE(program.Logic().Table().JobCount(), 0);
  QVERIFY(!program.Logic().Modified());
  // A cancelled open or save must not leave a file name behind, or the next "Speichern" would
  // write without asking.
  QVERIFY(program.Logic().ListFileName().empty());
}

void MainWindowTest::addingFilesAppendsMarkedRowsInDialogOrder() {
  ProgramUnderTest program;
  // The names are deliberately not in alphabetical order, so a table that sorted them would fail.
  // One has its extension in capitals.
  program.AnswerOpenDialogWith({"c.fmc", "a.fmc", "Teil.FMC"});
  QTest::mouseClick(program.Main().Widgets().add_picture, Qt::LeftButton);
  QCOMPARE(program.Logic().Table().JobCount(), 3);
  const QStringList sources = {"c.fmc", "a.fmc", "Teil.FMC"};
  // The extension is replaced whatever its case: "Teil.FMC" becomes "Teil.dxf", with the name
  // before it unchanged.
  const QStringList targets = {"c.dxf", "a.dxf", "Teil.dxf"};
  // Rows count from 1 and the two lists from 0, hence row - 1.
  for (int row = 1; row <= 3; ++row) {
    QCOMPARE(program.Cell(0, row), QString::number(row));
    QCOMPARE(program.Cell(1, row), QStringLiteral("M"));
    QCOMPARE(program.Cell(2, row), QString());
    QCOMPARE(program.Cell(3, row), QString());
    QCOMPARE(program.Cell(4, row), program.Path(sources[row - 1]));
    QCOMPARE(program.Cell(5, row), program.Path(targets[row - 1]));
  }
  QVERIFY(program.Logic().Modified());
  // The grid shows what the table holds.
  QAbstractItemModel* model = program.Main().Widgets().job_grid->model();
  // Three jobs and the empty trailing row make four. Model row 3 is that trailing row and has no
  // source.
  QCOMPARE(model->rowCount(), 4);
  QCOMPARE(model->index(1, 4).data().toString(), program.Path("a.fmc"));
  QCOMPARE(model->index(3, 4).data().toString(), QString());
}

void MainWindowTest::cancelledFileDialogAddsNothing() {
  ProgramUnderTest program;
  // An empty answer is what the program gets when the user cancels.
  program.AnswerOpenDialogWith({});
  program.Menu("menu_add_files")->trigger();
  QCOMPARE(program.Logic().Table().JobCount(), 0);
  QVERIFY(!program.Logic().Modified());
}

// The key has to work with the focus in the grid as well as in the messages pane, which are found
// by their object names.
void MainWindowTest::insertKeyAddsFilesOncePerPress_data() {
  QTest::addColumn<QString>("focus");
  QTest::newRow("grid") << "job_grid";
  QTest::newRow("messages pane") << "messages_pane";
}

void MainWindowTest::insertKeyAddsFilesOncePerPress() {
  QFETCH(QString, focus);
  ProgramUnderTest program;
  // Counts the dialogs, not just the rows, so a key press handled both by the focused widget and
  // by the window would show up as two.
  int dialogs = 0;
  program.Layer().SetOpenDialogHook([&](const FileDialogRequest&) {
    ++dialogs;
    // The same path is returned for both presses. The table takes it twice, so a duplicate source
    // is not filtered out.
    return std::vector<std::string>{ToBytes(program.Path("x.fmc"))};
  });
  QWidget* target = program.Main().findChild<QWidget*>(focus);
  target->setFocus();
  QTest::keyClick(target, Qt::Key_Insert);
  QCOMPARE(dialogs, 1);
  QCOMPARE(program.Logic().Table().JobCount(), 1);
  QTest::keyClick(target, Qt::Key_Insert);
  QCOMPARE(dialogs, 2);
  QCOMPARE(program.Logic().Table().JobCount(), 2);
}

// The columns are the table column, its text after loading, and its text after one press. They
// belong to the single row of the list written in the test.
void MainWindowTest::spaceTogglesTheStatusCellOfTheCurrentColumn_data() {
  QTest::addColumn<int>("col");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("once");
  QTest::newRow("Markiert set") << 1 << "M"
                                << "";
  QTest::newRow("Abgearbeitet set") << 2 << "A"
                                    << "";
  QTest::newRow("Fehler empty") << 3 << ""
                                << "E";
  QTest::newRow("number column") << 0 << "1"
                                 << "1";
  QTest::newRow("source column") << 4 << "SRC"
                                 << "SRC";
  QTest::newRow("target column") << 5 << "TGT"
                                 << "TGT";
}

// Each press toggles the cell of the current column between its letter and empty; in the
// other columns it only records that the table changed.
void MainWindowTest::spaceTogglesTheStatusCellOfTheCurrentColumn() {
  QFETCH(int, col);
  QFETCH(QString, before);
  QFETCH(QString, once);
  // A loaded list is used because it gives a row whose status cells differ: "MA" sets marked and
  // processed and leaves the error cell empty.
  ProgramUnderTest program;
  const QString list = program.Path("liste.krv");
  // A row is its number in brackets, its status letters, the source and the target; "[E]" ends the
  // list. SRC and TGT are taken as they are, with no file behind them.
  WriteFile(list, "[1]\r\nMA\r\nSRC\r\nTGT\r\n[E]\r\n\r\n");
  program.Layer().SetOpenDialogHook(
      [&](const FileDialogRequest&) { return std::vector<std::string>{ToBytes(list)}; });
  program.Menu("menu_open_list")->trigger();
  QCOMPARE(program.Cell(col, 1), before);
  // Opening a list leaves the table unmodified. This has to hold first, or the later check could
  // not show that the key press changed it.
  QVERIFY(!program.Logic().Modified());

  // The click chooses the column that Space works on.
  program.ClickCell(1, col);
  QTest::keyClick(program.Main().Widgets().job_grid, Qt::Key_Space);
  QCOMPARE(program.Cell(col, 1), once);
  QCOMPARE(program.Main().Widgets().job_grid->model()->index(0, col).data().toString(), once);
  QVERIFY(program.Logic().Modified());
  // The second press undoes the first: "M" becomes empty and then "M" again, and the empty error
  // cell becomes "E" and then empty.
  QTest::keyClick(program.Main().Widgets().job_grid, Qt::Key_Space);
  QCOMPARE(program.Cell(col, 1), before);
}

// The key is pressed three times on row 2 and answered with no, with Escape and with yes. The row
// may disappear only after the third.
void MainWindowTest::deleteKeyAsksBeforeDeleting() {
  ProgramUnderTest program;
  program.AnswerOpenDialogWith({"a.fmc", "b.fmc", "c.fmc"});
  program.Menu("menu_add_files")->trigger();
  // Column 3 is arbitrary: the question and the deletion concern the whole row.
  program.ClickCell(2, 3);

  QString title, text;
  QStringList buttons;
  ModalScript script;
  script
      .Then([&](QWidget* box) {
        title = box->windowTitle();
        text = BoxText(box);
        buttons = ButtonTexts(box);
        // The ampersand is part of the button's text, and ButtonWithText compares exactly.
        ClickLater(box, "&Nein");
      })
      .Then([&](QWidget* box) { RejectLater(box); })
      .Then([&](QWidget* box) { ClickLater(box, "&Ja"); });
  // Each keyClick returns after its question has been answered, so the presses and the three steps
  // stay in step with each other.
  for (int press = 0; press < 3; ++press)
    QTest::keyClick(program.Main().Widgets().job_grid, Qt::Key_Delete);

  // All three questions must have been asked. A press without a question would leave a step over.
  QVERIFY(script.Done());
  QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(", ")));
  QCOMPARE(title, QStringLiteral("Bestätigen"));
  QCOMPARE(text, QStringLiteral("Zeile 2 wirklich löschen?"));
  QVERIFY(buttons.contains("&Ja") && buttons.contains("&Nein") && buttons.size() == 2);
  // "&Nein" and dismissing kept the row; "&Ja" removed it and the rows below moved up.
  QCOMPARE(program.Logic().Table().JobCount(), 2);
  // The number column follows the position: c.fmc was row 3 and is now shown as 2.
  QCOMPARE(program.Cell(0, 2), QStringLiteral("2"));
  QCOMPARE(program.Cell(4, 2), program.Path("c.fmc"));
  QCOMPARE(program.Main().Widgets().job_grid->model()->rowCount(), 3);

  // On the trailing row nothing is asked.
  program.ClickCell(3, 0);
  QTest::keyClick(program.Main().Widgets().job_grid, Qt::Key_Delete);
  QCOMPARE(program.Logic().Table().JobCount(), 2);
  QVERIFY(script.unexpected.isEmpty());
}

// Each selection replaces the text of the pane with the row's number and file name, an empty line,
// and then both full paths.
void MainWindowTest::cellSelectionShowsTheRowInTheMessagesPane() {
  ProgramUnderTest program;
  program.AnswerOpenDialogWith({"a.fmc", "b.fmc"});
  program.Menu("menu_add_files")->trigger();
  const QString a = program.Path("a.fmc"), b = program.Path("b.fmc");

  program.ClickCell(1, 4);
  QCOMPARE(program.Messages(),
           QStringLiteral("1: a.fmc\n\n%1\n%2\n").arg(a, program.Path("a.dxf")));
  // Cursor keys move the current cell as well.
  QTest::keyClick(program.Main().Widgets().job_grid, Qt::Key_Down);
  QCOMPARE(program.Messages(),
           QStringLiteral("2: b.fmc\n\n%1\n%2\n").arg(b, program.Path("b.dxf")));
  QTest::keyClick(program.Main().Widgets().job_grid, Qt::Key_Down);
  // On the trailing row the pattern stays the same with empty parts: the number 3, no name and no
  // paths.
  QCOMPARE(program.Messages(), QStringLiteral("3: \n\n\n\n"));
  // Selecting cells leaves the table's saved state alone.
  QVERIFY(program.Logic().Modified());
}

void MainWindowTest::editCommandsChangeTheStatusCells() {
  ProgramUnderTest program;
  const QString list = program.Path("liste.krv");
  // Rows 1 and 3 are processed, row 2 is marked and has an error. Each command below therefore has
  // something to change and something to leave alone.
  WriteFile(list,
            "[1]\r\nA\r\nS1\r\nT1\r\n[2]\r\nME\r\nS2\r\nT2\r\n[3]\r\nA\r\nS3\r\nT3\r\n[E]\r\n\r\n");
  program.Layer().SetOpenDialogHook(
      [&](const FileDialogRequest&) { return std::vector<std::string>{ToBytes(list)}; });
  program.Menu("menu_open_list")->trigger();
  QCOMPARE(program.Logic().Table().JobCount(), 3);

  program.Menu("menu_delete_processed")->trigger();
  QCOMPARE(program.Logic().Table().JobCount(), 1);
  // Rows 1 and 3 are gone, so S2 has moved up to row 1.
  QCOMPARE(program.Cell(4, 1), QStringLiteral("S2"));
  QCOMPARE(program.Main().Widgets().job_grid->model()->rowCount(), 2);

  program.Menu("menu_remove_all_marks")->trigger();
  // The three status cells joined together are empty, so this command clears the error letter too
  // and not just the mark.
  QCOMPARE(program.Cell(1, 1) + program.Cell(2, 1) + program.Cell(3, 1), QString());
  program.Menu("menu_mark_all_unprocessed")->trigger();
  // With its processed cell empty, the row counts as unprocessed and gets the mark back.
  QCOMPARE(program.Cell(1, 1), QStringLiteral("M"));
  QCOMPARE(program.Main().Widgets().job_grid->model()->index(0, 1).data().toString(),
           QStringLiteral("M"));
}

// An untouched table closes without a word. With a row added, the question comes at every attempt
// until it is confirmed.
void MainWindowTest::closeAsksOnlyForAnUnsavedTable() {
  {
    // The block ends the first program before the second starts, so only one main window exists at
    // a time.
    ProgramUnderTest program;
    // Has no steps: a question would be noted in met and rejected, so the test would fail and not
    // hang.
    ModalScript script;
    program.Main().close();
    QVERIFY(!program.Main().isVisible());
    QVERIFY(script.met.isEmpty());
  }
  ProgramUnderTest program;
  program.AnswerOpenDialogWith({"a.fmc"});
  program.Menu("menu_add_files")->trigger();
  QString title, text;
  QStringList buttons;
  ModalScript script;
  // The first answer refuses the close, the second one confirms it. The texts are read from the
  // first box.
  script
      .Then([&](QWidget* box) {
        title = box->windowTitle();
        text = BoxText(box);
        buttons = ButtonTexts(box);
        ClickLater(box, "Abbrechen");
      })
      .Then([&](QWidget* box) { ClickLater(box, "OK"); });
  program.Main().close();
  // "Abbrechen" has to keep the window open and the rows unsaved, which is why the next close()
  // asks again.
  QVERIFY(program.Main().isVisible());
  QVERIFY(program.Logic().Modified());
  QCOMPARE(title, QStringLiteral("Bestätigen"));
  QCOMPARE(text, QStringLiteral("Die aktuelle Tabelle wurde noch nicht gespeichert!\n"
                                "Trotzdem fortfahren?"));
  QVERIFY(buttons.contains("OK") && buttons.contains("Abbrechen") && buttons.size() == 2);

  program.Main().close();
  QVERIFY(!program.Main().isVisible());
  QVERIFY(script.Done());
  // Only "Beenden" writes the settings.
  QVERIFY(!QFileInfo::exists(program.SettingsPath()));
}

// The settings are written before the question about unsaved rows, so they are on disk even if the
// user then decides to stay.
void MainWindowTest::beendenWritesTheSettingsEvenWhenTheCloseIsCancelled() {
  ProgramUnderTest program;
  program.AnswerOpenDialogWith({"a.fmc"});
  program.Menu("menu_add_files")->trigger();
  ModalScript script;
  script.Then([&](QWidget* box) { ClickLater(box, "Abbrechen"); });
  program.Menu("menu_quit")->trigger();
  QVERIFY(script.Done());
  QVERIFY(program.Main().isVisible());
  // The settings file has a fixed size. A missing file would report 0, so this also proves that it
  // was written.
  QCOMPARE(QFileInfo(program.SettingsPath()).size(), 1032);

  // Without unsaved rows "Beenden" closes at once.
  QFile::remove(program.SettingsPath());
  program.Layer().SetSaveDialogHook(
      [&](const FileDialogRequest&) { return ToBytes(program.Path("liste.krv")); });
  // The table has no file name yet, so the save dialog is asked and the hook names the file.
  // Saving clears the modified state, and "Beenden" then has nothing to ask.
  program.Menu("menu_save_list")->trigger();
  QVERIFY(!program.Logic().Modified());
  program.Menu("menu_quit")->trigger();
  QVERIFY(!program.Main().isVisible());
  QCOMPARE(QFileInfo(program.SettingsPath()).size(), 1032);
}

// The window is opened twice because it is kept and shown again: its text must be the same size
// the second time and not be appended to the first.
void MainWindowTest::helpTextHoldsTheRunLogPath() {
  ProgramUnderTest program;
  QStringList texts;
  ModalScript script;
  // One step serves both openings. It reads the text while the window is open and then closes it.
  const auto read_help = [&](QWidget* help) {
    texts << help->findChild<QPlainTextEdit*>("help_text")->toPlainText();
    ClickLater(help, "OK");
  };
  script.Then(read_help).Then(read_help);
  program.Menu("menu_short_description")->trigger();
  program.Menu("menu_short_description")->trigger();
  QCOMPARE(texts.size(), 2);
  for (const QString& text : texts) {
    const QStringList lines = text.split('\n');
    // 38 lines, each ended by a line break.
    QCOMPARE(lines.size(), 39);
    // Counted from 0, so this is the 35th line. It must hold the path in this program's folder and
    // not a fixed one.
    QCOMPARE(lines[34], QStringLiteral(">> %1 <<").arg(program.LogPath()));
    // Once per opening; twice would mean that the text had been added to the old one.
    QCOMPARE(text.count(QStringLiteral("Bedienung:")), 1);
  }
  // The log named there is the one the program really writes.
  QVERIFY(ReadFile(program.LogPath()).find(" Neustart:\r\n") != std::string::npos);
}

void MainWindowTest::infoWindowShowsLabelsAndOpensLinks() {
  ProgramUnderTest program;
  QStringList urls;
  // Collects the addresses that a click would open, so that no browser or mail program is started
  // by the test.
  program.Layer().SetOpenUrlHook([&](const std::string& url) { urls << FromBytes(url); });
  // Values are gathered in the step and compared after the window has closed, because a failing
  // QCOMPARE inside the lambda would leave the lambda and not the test.
  QStringList texts;
  QList<int> widths;
  bool links_look_like_links = true;
  ModalScript script;
  script.Then([&](QWidget* info) {
    for (const char* name :
         {"version_label", "date_label", "author_label", "mail_link", "home_page_link"}) {
      QLabel* label = info->findChild<QLabel*>(name);
      texts << label->text();
      widths << label->width();
    }
    for (const char* name : {"mail_link", "home_page_link"}) {
      QLabel* link = info->findChild<QLabel*>(name);
      // Joined with the earlier result, so one link without underline, hand cursor or link colour
      // is enough to fail.
      links_look_like_links = links_look_like_links && link->font().underline() &&
                              link->cursor().shape() == Qt::PointingHandCursor &&
                              link->palette().color(QPalette::WindowText) == QColor(123, 0, 0);
      // The links are clicked while the window is still open, and neither click may close it,
      // since "Weiter" is pressed afterwards.
      QTest::mouseClick(link, Qt::LeftButton);
    }
    ClickLater(info, "Weiter");
  });
  program.Menu("menu_info")->trigger();
  QVERIFY(script.Done());
  QCOMPARE(texts,
           QStringList({"Korvane-Konverter Ver.: 01.03", "31.10.2008 - 19.11.2008",
                        QStringLiteral("Autor: ") + AuthorName, MailAddress, HomePageAddress}));
  // All five labels have the same width whatever their text, so a short text leaves the rest of
  // its label empty.
  QCOMPARE(widths, QList<int>({273, 273, 273, 273, 273}));
  QVERIFY(links_look_like_links);
  // The mail address gets its "mailto:" prefix on the click, while its label shows the bare
  // address. The order is that of the clicks.
  QCOMPARE(urls, QStringList({QStringLiteral("mailto:") + MailAddress, HomePageAddress}));
}

// The settings are saved in one visit, read back in a second one that is cancelled, and then used
// for a new row.
void MainWindowTest::folderSettingsWindowFeedsNewTargets() {
  ProgramUnderTest program;
  const QString source_folder = program.Path("fmc");
  const QString target_folder = program.Path("dxf");
  ModalScript script;
  script.Then([&](QWidget* window) {
    // Items count from 0, so this is the third choice. It is clicked as a user would, so the
    // window's own reaction to the change takes place.
    ClickRadio(window->findChild<QRadioButton*>("target_mode_item_2"));
    window->findChild<QLineEdit*>("source_folder_edit")->setText(source_folder);
    window->findChild<QLineEdit*>("target_folder_edit")->setText(target_folder);
    ClickLater(window, "Speichern");
  });
  bool edits_enabled_again = false;
  bool third_item_selected = false;
  // The second visit starts from the saved settings: the third choice must be checked and both
  // folder fields open for input.
  script.Then([&](QWidget* window) {
    edits_enabled_again = window->findChild<QLineEdit*>("source_folder_edit")->isEnabled() &&
                          window->findChild<QLineEdit*>("target_folder_edit")->isEnabled();
    third_item_selected = window->findChild<QRadioButton*>("target_mode_item_2")->isChecked();
    ClickLater(window, "Abbrechen");
  });
  program.Menu("menu_folder_settings")->trigger();
  // "Speichern" in this window writes the settings file at once, without waiting for "Beenden".
  QCOMPARE(QFileInfo(program.SettingsPath()).size(), 1032);
  program.Menu("menu_folder_settings")->trigger();
  QVERIFY(script.Done());
  QVERIFY(edits_enabled_again);
  QVERIFY(third_item_selected);

  // A source below the source folder lands in the mirrored sub-folder of the target folder.
  program.AnswerOpenDialogWith({"fmc/kunde/teil.fmc"});
  program.Menu("menu_add_files")->trigger();
  // The part of the path below the source folder is kept: fmc/kunde/teil.fmc becomes
  // dxf/kunde/teil.dxf. It also shows that cancelling the second visit left the saved folders in
  // force.
  QCOMPARE(program.Cell(5, 1), target_folder + QStringLiteral("/kunde/teil.dxf"));
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
