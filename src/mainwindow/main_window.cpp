#include "main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/clickable_label.h"
#include "dialogs/text_bridge.h"
#include "dialogs/window_style.h"
#include "mainwindow/job_grid_model.h"
#include "mainwindow/path_cell_delegate.h"
#include "mainwindow/qt_window_layer.h"
#include "mainwindow/toolbar_pictures.h"

namespace korvane {
namespace {

// The grid's column widths as first laid out, for a screen of 96 dots per inch.
constexpr int kColumnWidths[kJobColumnCount] = {42, 69, 67, 67, 207, 200};

// A column's width on this screen: the width above scaled to the screen's resolution, and
// wider where the header's font needs more room for the title.
int ColumnWidth(const QHeaderView& header, int column) {
  const int stated = qRound(kColumnWidths[column] * header.logicalDpiX() / 96.0);
  return std::max(stated, header.sectionSizeHint(column));
}

// The keys the handler acts on; every other key is None.
Key KeyFor(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return Key::Return;
    case Qt::Key_Escape:
      return Key::Escape;
    case Qt::Key_Space:
      return Key::Space;
    case Qt::Key_Insert:
      return Key::Insert;
    case Qt::Key_Delete:
      return Key::Delete;
    default:
      return Key::None;
  }
}

QWidget* AddPanel(QWidget* parent, const char* name) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QString::fromLatin1(name));
  return panel;
}

QPlainTextEdit* AddMemo(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  return memo;
}

// Memo1 and Memo3: both scroll bars, lines as they are.
QPlainTextEdit* AddDebugMemo(QWidget* parent, const char* name) {
  QPlainTextEdit* memo = AddMemo(parent, name);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setPlainText(QStringLiteral("Memo1"));
  return memo;
}

// The local files of a drag, as the program holds paths; empty when it carries none.
std::vector<std::string> DraggedFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(ToBytes(url.toLocalFile()));
  }
  return paths;
}

}  // namespace

MainWindow::MainWindow(QtWindowLayer& layer, FileSystem& fs, Clock& clock, ConversionEngine& engine,
                       const std::vector<std::string>& args, const std::string& program_path)
    : logic_(layer, fs, clock, engine) {
  setObjectName(QStringLiteral("TForm1"));
  setFont(SansSerifFont());
  BuildPanels();
  BuildMenu();
  resize(670, 524 + menuBar()->sizeHint().height());
  installEventFilter(this);
  StringGrid1->installEventFilter(this);
  StringGrid1->viewport()->installEventFilter(this);
  Memo2->installEventFilter(this);
  layer.AttachMainWindow(this);
  logic_.OnCreate(args, program_path);
}

// Qt takes the child widgets down only after this object's members are gone, and the grid
// would read the logic's table while it hides; it lets go of the table first.
MainWindow::~MainWindow() {
  StringGrid1->setModel(nullptr);
  delete model_;
}

// ---------------------------------------------------------------- layout

void MainWindow::BuildPanels() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  Panel3 = AddPanel(client, "Panel3");
  Panel3->setFixedHeight(41);
  BuildToolbar();

  Panel1 = AddPanel(client, "Panel1");
  BuildGrid();

  Panel4 = AddPanel(client, "Panel4");
  Panel4->setFixedHeight(185);
  Memo1 = AddDebugMemo(Panel4, "Memo1");
  Memo3 = AddDebugMemo(Panel4, "Memo3");
  Memo3->setFixedWidth(320);
  auto* debug_row = new QHBoxLayout(Panel4);
  debug_row->setContentsMargins(0, 0, 0, 0);
  debug_row->setSpacing(0);
  debug_row->addWidget(Memo1, 1);
  debug_row->addWidget(Memo3);

  Panel2 = AddPanel(client, "Panel2");
  Panel2->setFixedHeight(108);
  Memo2 = AddMemo(Panel2, "Memo2");
  Memo2->setReadOnly(true);
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  UseButtonFaceBackground(*Memo2);
  QPalette red_text = Memo2->palette();
  red_text.setColor(QPalette::Text, Qt::red);
  Memo2->setPalette(red_text);
  auto* messages = new QVBoxLayout(Panel2);
  messages->setContentsMargins(0, 0, 0, 0);
  messages->addWidget(Memo2);

  column->addWidget(Panel3);
  column->addWidget(Panel1, 1);
  column->addWidget(Panel4);
  column->addWidget(Panel2);
  setCentralWidget(client);
}

void MainWindow::BuildToolbar() {
  const auto add_picture = [this](const char* name, const QPixmap& picture, int left) {
    auto* image = new ClickableLabel(Panel3);
    image->setObjectName(QString::fromLatin1(name));
    image->setPixmap(picture);
    image->setGeometry(left, 8, picture.width(), picture.height());
    return image;
  };
  Image1 = add_picture("Image1", AddPicture(), 8);
  Image2 = add_picture("Image2", ConvertPicture(), 64);
  // Its own place until the window is shown; then it takes Image1's.
  Image3 = add_picture("Image3", StopPicture(), 152);
  connect(Image1, &ClickableLabel::clicked, this, [this] { logic_.AddFiles(); });
  connect(Image2, &ClickableLabel::clicked, this, [this] { logic_.RunBatch(); });
  connect(Image3, &ClickableLabel::clicked, this, [this] { logic_.Stop(); });

  // Beside "Stop", shown only while a batch run or folder scan goes on.
  ProgressBar1 = new QProgressBar(Panel3);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(68, 10, 260, 21);
  ProgressBar1->setTextVisible(false);
  LabelCounter = new QLabel(Panel3);
  LabelCounter->setObjectName(QStringLiteral("LabelCounter"));
  LabelCounter->setGeometry(338, 8, 110, 25);
  LabelTimeLeft = new QLabel(Panel3);
  LabelTimeLeft->setObjectName(QStringLiteral("LabelTimeLeft"));
  LabelTimeLeft->setGeometry(452, 8, 210, 25);
  HideProgress();
}

void MainWindow::BuildGrid() {
  StringGrid1 = new QTableView(Panel1);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  model_ = new JobGridModel(logic_.Table(), this);
  StringGrid1->setModel(model_);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setShowGrid(true);
  StringGrid1->setWordWrap(false);
  StringGrid1->setTabKeyNavigation(false);
  StringGrid1->verticalHeader()->setVisible(false);
  StringGrid1->verticalHeader()->setDefaultSectionSize(20);
  QHeaderView* header = StringGrid1->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  header->setSectionsClickable(false);
  for (int column = 0; column < kJobColumnCount; ++column) {
    StringGrid1->setColumnWidth(column, ColumnWidth(*header, column));
  }
  // A long path loses the middle of its folders, so that its file name stays in sight; the
  // cell's tooltip shows all of it.
  StringGrid1->setTextElideMode(Qt::ElideMiddle);
  auto* paths = new PathCellDelegate(StringGrid1);
  StringGrid1->setItemDelegateForColumn(kColSource, paths);
  StringGrid1->setItemDelegateForColumn(kColTarget, paths);
  // Files and folders dropped on the table are added to it; a double-click previews a target.
  StringGrid1->viewport()->setAcceptDrops(true);
  connect(StringGrid1, &QTableView::doubleClicked, this,
          [this](const QModelIndex& cell) { logic_.PreviewRow(cell.row() + 1); });
  connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (quiet_grid_changes_ == 0 && current.isValid()) {
              CurrentCellMoved(current.row(), current.column());
            }
          });
  auto* fill = new QVBoxLayout(Panel1);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(StringGrid1);
}

// ---------------------------------------------------------------- menu

QAction* MainWindow::AddMenuItem(QMenu* menu, MenuItem item, const char* name,
                                 const QString& caption, void (MainWindowLogic::*handler)()) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  if (handler != nullptr) {
    connect(action, &QAction::triggered, this, [this, handler] { (logic_.*handler)(); });
  }
  if (menu != nullptr) {
    menu->addAction(action);
  } else {
    menuBar()->addAction(action);
  }
  menu_actions_[static_cast<int>(item)] = action;
  return action;
}

QMenu* MainWindow::AddSubmenu(QMenu* parent, MenuItem item, const char* name,
                              const QString& caption) {
  QMenu* menu = parent != nullptr ? parent->addMenu(caption) : menuBar()->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  menu_actions_[static_cast<int>(item)] = menu->menuAction();
  return menu;
}

void MainWindow::BuildMenu() {
  using L = MainWindowLogic;
  const auto separator = [this](QMenu* menu, MenuItem item, const char* name) {
    QAction* line = menu->addSeparator();
    line->setObjectName(QString::fromLatin1(name));
    menu_actions_[static_cast<int>(item)] = line;
  };

  AddMenuItem(nullptr, MenuItem::Start, "Start1", QStringLiteral("&Start"), &L::RunBatch);
  AddMenuItem(nullptr, MenuItem::Stop, "Stop1", QStringLiteral("Stop"), &L::Stop);

  QMenu* liste = AddSubmenu(nullptr, MenuItem::ListMenu, "Liste1", QStringLiteral("&Liste"));
  AddMenuItem(liste, MenuItem::NewList, "Neu1", QStringLiteral("Neu"), &L::NewJobList);
  AddMenuItem(liste, MenuItem::OpenList, "ffnen1", QStringLiteral("Öffnen..."), &L::OpenJobList);
  AddMenuItem(liste, MenuItem::SaveList, "Speichern1", QStringLiteral("Speichern"), &L::Save);
  AddMenuItem(liste, MenuItem::SaveListAs, "Speichernunter1", QStringLiteral("Speichern unter..."),
              &L::SaveAs);
  separator(liste, MenuItem::ListSeparator, "N2");
  AddMenuItem(liste, MenuItem::Quit, "Beenden1", QStringLiteral("Beenden"), &L::Quit);

  QMenu* editieren =
      AddSubmenu(nullptr, MenuItem::EditMenu, "Editieren1", QStringLiteral("&Editieren"));
  AddMenuItem(editieren, MenuItem::MarkAllUnprocessed, "Allezurcksetzen1",
              QStringLiteral("Alle setzen (als unbearbeitet markieren)"), &L::MarkAllUnprocessed);
  AddMenuItem(editieren, MenuItem::RemoveAllMarks, "AlleMarkierungenentfernen1",
              QStringLiteral("Alle Markierungen entfernen"), &L::RemoveAllMarks);
  separator(editieren, MenuItem::EditSeparator1, "N3");
  AddMenuItem(editieren, MenuItem::DeleteProcessed, "AbgearbeiteteEintrgelschen1",
              QStringLiteral("Abgearbeitete Einträge löschen"), &L::DeleteProcessedRows);
  separator(editieren, MenuItem::EditSeparator2, "N1");
  AddMenuItem(editieren, MenuItem::AddFiles, "LCCDateihinzufgen1",
              QStringLiteral("FMC-Datei(en) hinzufügen \"Add\""), &L::AddFiles);
  AddMenuItem(editieren, MenuItem::AddFolderTree, "test1",
              QStringLiteral("Alle Dateien eines Ordners + aller Unterordner hinzufügen"),
              &L::AddFolderTree);

  QMenu* einstellungen = AddSubmenu(nullptr, MenuItem::SettingsMenu, "Einstellungen1",
                                    QStringLiteral("Einstellungen"));
  // The DXF submenu and its items have no handlers and nothing reads them.
  QMenu* dxf = AddSubmenu(einstellungen, MenuItem::DxfMenu, "DXF1", QStringLiteral("DXF"));
  dxf->menuAction()->setVisible(false);
  AddMenuItem(dxf, MenuItem::DxfCreate, "DXFDateinerzeugen1", QStringLiteral("DXF-Datein erzeugen"),
              nullptr);
  auto* arc_style = new QActionGroup(this);
  for (QAction* radio :
       {AddMenuItem(
            dxf, MenuItem::DxfLinesAndArcs, "ErstelleGeradenundKreisbgenevtloffeneKonturen1",
            QStringLiteral("Erstelle Geraden und Kreisbögen (evtl. offene Konturen !!!)"), nullptr),
        AddMenuItem(dxf, MenuItem::DxfPolylines, "Erstelle2DPolylinien1",
                    QStringLiteral("Erstelle 2D-Polylinien"), nullptr)}) {
    radio->setCheckable(true);
    radio->setChecked(false);
    arc_style->addAction(radio);
  }
  AddMenuItem(einstellungen, MenuItem::FolderSettings, "Ordnereinstellungen",
              QStringLiteral("Ordnereinstellungen..."), &L::EditFolderSettings);
  AddMenuItem(einstellungen, MenuItem::Options, "Optionen1", QStringLiteral("Optionen"),
              &L::ShowOptions)
      ->setVisible(false);

  QMenu* hilfe = AddSubmenu(nullptr, MenuItem::HelpMenu, "Hilfe1", QStringLiteral("&Hilfe"));
  AddMenuItem(hilfe, MenuItem::ShortDescription, "Kurzbeschreibung1",
              QStringLiteral("Kurzbeschreibung"), &L::ShowShortDescription);
  AddMenuItem(hilfe, MenuItem::Info, "Info1", QStringLiteral("Info"), &L::ShowInfo);
}

// ---------------------------------------------------------------- grid

void MainWindow::SetCurrentCellQuietly(int grid_row, int column) {
  ++quiet_grid_changes_;
  StringGrid1->selectionModel()->setCurrentIndex(model_->index(grid_row, column),
                                                 QItemSelectionModel::ClearAndSelect);
  --quiet_grid_changes_;
}

void MainWindow::RefreshGrid() {
  ++quiet_grid_changes_;
  model_->Refresh();
  // The grid always has a current cell; a fresh or shrunken table puts it on the first row.
  if (!StringGrid1->currentIndex().isValid() && model_->rowCount() > 0) SetCurrentCellQuietly(0, 0);
  --quiet_grid_changes_;
}

bool MainWindow::GridRowsInStep() const { return model_->RowsInStep(); }

void MainWindow::SelectRow(int row) {
  const int grid_row = row - 1;
  if (grid_row < 0 || grid_row >= model_->rowCount()) return;
  ++quiet_grid_changes_;
  QItemSelectionModel* selection = StringGrid1->selectionModel();
  selection->setCurrentIndex(model_->index(grid_row, kColTarget), QItemSelectionModel::NoUpdate);
  selection->select(QItemSelection(model_->index(grid_row, 0),
                                   model_->index(grid_row, kJobColumnCount - 1)),
                    QItemSelectionModel::ClearAndSelect);
  StringGrid1->scrollTo(model_->index(grid_row, kColNumber));
  --quiet_grid_changes_;
}

GridSelection MainWindow::Selection() const {
  const QModelIndexList cells = StringGrid1->selectionModel()->selectedIndexes();
  if (cells.isEmpty()) {
    const QModelIndex current = StringGrid1->currentIndex();
    if (!current.isValid()) return {1, 0};
    return {current.row() + 1, current.column()};
  }
  GridSelection top_left{cells.front().row() + 1, cells.front().column()};
  for (const QModelIndex& cell : cells) {
    top_left.top = std::min(top_left.top, cell.row() + 1);
    top_left.left = std::min(top_left.left, cell.column());
  }
  return top_left;
}

void MainWindow::CurrentCellMoved(int grid_row, int column) {
  bool can_select = true;
  logic_.CellSelected(column, grid_row + 1, can_select);
}

// ---------------------------------------------------------------- progress

void MainWindow::ShowProgress(const ProgressView& progress) {
  // A total of 0 (a folder scan) makes the bar a busy indicator. The bar would repaint itself at
  // once for each new value; it is shown with the rest of the window in the next round instead.
  ProgressBar1->setUpdatesEnabled(false);
  ProgressBar1->setRange(0, progress.total);
  ProgressBar1->setValue(progress.total > 0 ? progress.done : 0);
  ProgressBar1->setUpdatesEnabled(true);
  LabelCounter->setText(FromBytes(progress.counter));
  LabelTimeLeft->setText(FromBytes(progress.time_left));
  for (QWidget* part : {static_cast<QWidget*>(ProgressBar1), static_cast<QWidget*>(LabelCounter),
                        static_cast<QWidget*>(LabelTimeLeft)}) {
    part->show();
  }
}

void MainWindow::HideProgress() {
  ProgressBar1->hide();
  LabelCounter->hide();
  LabelTimeLeft->hide();
  LabelCounter->clear();
  LabelTimeLeft->clear();
}

// ---------------------------------------------------------------- drops

// A drag over the table is welcome while idle and when it carries local files. The drop itself
// is handled after the event: a folder scan runs long, and the program the files came from
// waits until the drop event has returned.
bool MainWindow::GridDropEvent(QEvent* event) {
  auto* drag = static_cast<QDropEvent*>(event);
  const std::vector<std::string> paths = DraggedFiles(drag->mimeData());
  if (paths.empty() || !logic_.AcceptsDrops()) {
    drag->ignore();
    return true;
  }
  drag->setDropAction(Qt::CopyAction);
  drag->accept();
  if (event->type() == QEvent::Drop) {
    QTimer::singleShot(0, this, [this, paths] { logic_.DropPaths(paths); });
  }
  return true;
}

// ---------------------------------------------------------------- events

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  CentreOnScreen(*this);
  logic_.OnFirstShow();
  StringGrid1->setFocus();
  // The files named on the command line come once the window can show their progress.
  QTimer::singleShot(0, this, [this] { logic_.OpenStartPaths(); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (logic_.CanClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

// The key handler of the window, the grid and the messages pane. A key that the grid or the
// pane leaves alone travels on to the window, where it must not be handled a second time;
// its release, which follows every press, ends that watch.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StringGrid1->viewport()) {
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
      return GridDropEvent(event);
    }
    return QMainWindow::eventFilter(watched, event);
  }
  const bool from_control = watched == StringGrid1 || watched == Memo2;
  if (event->type() == QEvent::KeyRelease && from_control) {
    key_from_control_ = nullptr;
  } else if (event->type() == QEvent::KeyPress) {
    if (from_control) {
      key_from_control_ = event;
    } else if (event == key_from_control_) {
      key_from_control_ = nullptr;
      return QMainWindow::eventFilter(watched, event);
    }
    const Key key = KeyFor(static_cast<QKeyEvent*>(event)->key());
    // Enter previews the row it is pressed on, so only in the grid.
    const bool on_row = key != Key::Return || watched == StringGrid1;
    if (key != Key::None && on_row) logic_.KeyDown(key);
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace korvane
