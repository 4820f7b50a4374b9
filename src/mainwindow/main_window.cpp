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

QPlainTextEdit* AddTextPane(QWidget* parent, const char* name) {
  auto* pane = new QPlainTextEdit(parent);
  pane->setObjectName(QString::fromLatin1(name));
  return pane;
}

// The debug panes: both scroll bars, lines as they are. Both show the text "Memo1" until the
// first job fills them; that text is part of the program's look, not a widget name.
QPlainTextEdit* AddDebugPane(QWidget* parent, const char* name) {
  QPlainTextEdit* pane = AddTextPane(parent, name);
  pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane->setPlainText(QStringLiteral("Memo1"));
  return pane;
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
  setObjectName(QStringLiteral("main_window"));
  setFont(SansSerifFont());
  BuildPanels();
  BuildMenu();
  resize(670, 524 + menuBar()->sizeHint().height());
  installEventFilter(this);
  widgets_.job_grid->installEventFilter(this);
  widgets_.job_grid->viewport()->installEventFilter(this);
  widgets_.messages_pane->installEventFilter(this);
  layer.AttachMainWindow(this);
  logic_.OnCreate(args, program_path);
}

// Qt takes the child widgets down only after this object's members are gone, and the grid
// would read the logic's table while it hides; it lets go of the table first.
MainWindow::~MainWindow() {
  widgets_.job_grid->setModel(nullptr);
  delete model_;
}

// ---------------------------------------------------------------- layout

void MainWindow::BuildPanels() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client_area"));
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  MainWindowWidgets& w = widgets_;

  w.toolbar = AddPanel(client, "toolbar");
  w.toolbar->setFixedHeight(41);
  BuildToolbar();

  w.grid_panel = AddPanel(client, "grid_panel");
  BuildGrid();

  w.debug_panel = AddPanel(client, "debug_panel");
  w.debug_panel->setFixedHeight(185);
  w.source_pane = AddDebugPane(w.debug_panel, "source_pane");
  w.command_pane = AddDebugPane(w.debug_panel, "command_pane");
  w.command_pane->setFixedWidth(320);
  auto* debug_row = new QHBoxLayout(w.debug_panel);
  debug_row->setContentsMargins(0, 0, 0, 0);
  debug_row->setSpacing(0);
  debug_row->addWidget(w.source_pane, 1);
  debug_row->addWidget(w.command_pane);

  w.messages_panel = AddPanel(client, "messages_panel");
  w.messages_panel->setFixedHeight(108);
  w.messages_pane = AddTextPane(w.messages_panel, "messages_pane");
  w.messages_pane->setReadOnly(true);
  w.messages_pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  UseButtonFaceBackground(*w.messages_pane);
  QPalette red_text = w.messages_pane->palette();
  red_text.setColor(QPalette::Text, Qt::red);
  w.messages_pane->setPalette(red_text);
  auto* messages = new QVBoxLayout(w.messages_panel);
  messages->setContentsMargins(0, 0, 0, 0);
  messages->addWidget(w.messages_pane);

  column->addWidget(w.toolbar);
  column->addWidget(w.grid_panel, 1);
  column->addWidget(w.debug_panel);
  column->addWidget(w.messages_panel);
  setCentralWidget(client);
}

void MainWindow::BuildToolbar() {
  MainWindowWidgets& w = widgets_;
  const auto add_picture = [&w](const char* name, const QPixmap& picture, int left) {
    auto* image = new ClickableLabel(w.toolbar);
    image->setObjectName(QString::fromLatin1(name));
    image->setPixmap(picture);
    image->setGeometry(left, 8, picture.width(), picture.height());
    return image;
  };
  w.add_picture = add_picture("add_picture", AddPicture(), 8);
  w.convert_picture = add_picture("convert_picture", ConvertPicture(), 64);
  // Its own place until the window is shown; then it takes the "Add" picture's.
  w.stop_picture = add_picture("stop_picture", StopPicture(), 152);
  connect(w.add_picture, &ClickableLabel::clicked, this, [this] { logic_.AddFiles(); });
  connect(w.convert_picture, &ClickableLabel::clicked, this, [this] { logic_.RunBatch(); });
  connect(w.stop_picture, &ClickableLabel::clicked, this, [this] { logic_.Stop(); });

  // Beside "Stop", shown only while a batch run or folder scan goes on.
  w.progress_bar = new QProgressBar(w.toolbar);
  w.progress_bar->setObjectName(QStringLiteral("progress_bar"));
  w.progress_bar->setGeometry(68, 10, 260, 21);
  w.progress_bar->setTextVisible(false);
  w.progress_counter = new QLabel(w.toolbar);
  w.progress_counter->setObjectName(QStringLiteral("progress_counter"));
  w.progress_counter->setGeometry(338, 8, 110, 25);
  w.time_left = new QLabel(w.toolbar);
  w.time_left->setObjectName(QStringLiteral("time_left"));
  w.time_left->setGeometry(452, 8, 210, 25);
  HideProgress();
}

void MainWindow::BuildGrid() {
  widgets_.job_grid = new QTableView(widgets_.grid_panel);
  widgets_.job_grid->setObjectName(QStringLiteral("job_grid"));
  model_ = new JobGridModel(logic_.Table(), this);
  widgets_.job_grid->setModel(model_);
  widgets_.job_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  widgets_.job_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  widgets_.job_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  widgets_.job_grid->setShowGrid(true);
  widgets_.job_grid->setWordWrap(false);
  widgets_.job_grid->setTabKeyNavigation(false);
  widgets_.job_grid->verticalHeader()->setVisible(false);
  widgets_.job_grid->verticalHeader()->setDefaultSectionSize(20);
  QHeaderView* header = widgets_.job_grid->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  header->setSectionsClickable(false);
  for (int column = 0; column < kJobColumnCount; ++column) {
    widgets_.job_grid->setColumnWidth(column, ColumnWidth(*header, column));
  }
  // A long path loses the middle of its folders, so that its file name stays in sight; the
  // cell's tooltip shows all of it.
  widgets_.job_grid->setTextElideMode(Qt::ElideMiddle);
  auto* paths = new PathCellDelegate(widgets_.job_grid);
  widgets_.job_grid->setItemDelegateForColumn(kColSource, paths);
  widgets_.job_grid->setItemDelegateForColumn(kColTarget, paths);
  // Files and folders dropped on the table are added to it; a double-click previews a target.
  widgets_.job_grid->viewport()->setAcceptDrops(true);
  connect(widgets_.job_grid, &QTableView::doubleClicked, this,
          [this](const QModelIndex& cell) { logic_.PreviewRow(cell.row() + 1); });
  connect(widgets_.job_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (quiet_grid_changes_ == 0 && current.isValid()) {
              CurrentCellMoved(current.row(), current.column());
            }
          });
  auto* fill = new QVBoxLayout(widgets_.grid_panel);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(widgets_.job_grid);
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

  AddMenuItem(nullptr, MenuItem::Start, "menu_start", QStringLiteral("&Start"), &L::RunBatch);
  AddMenuItem(nullptr, MenuItem::Stop, "menu_stop", QStringLiteral("Stop"), &L::Stop);

  QMenu* list_menu = AddSubmenu(nullptr, MenuItem::ListMenu, "menu_list", QStringLiteral("&Liste"));
  AddMenuItem(list_menu, MenuItem::NewList, "menu_new_list", QStringLiteral("Neu"), &L::NewJobList);
  AddMenuItem(list_menu, MenuItem::OpenList, "menu_open_list", QStringLiteral("Öffnen..."),
              &L::OpenJobList);
  AddMenuItem(list_menu, MenuItem::SaveList, "menu_save_list", QStringLiteral("Speichern"),
              &L::Save);
  AddMenuItem(list_menu, MenuItem::SaveListAs, "menu_save_list_as",
              QStringLiteral("Speichern unter..."), &L::SaveAs);
  separator(list_menu, MenuItem::ListSeparator, "menu_list_separator");
  AddMenuItem(list_menu, MenuItem::Quit, "menu_quit", QStringLiteral("Beenden"), &L::Quit);

  QMenu* edit_menu =
      AddSubmenu(nullptr, MenuItem::EditMenu, "menu_edit", QStringLiteral("&Editieren"));
  AddMenuItem(edit_menu, MenuItem::MarkAllUnprocessed, "menu_mark_all_unprocessed",
              QStringLiteral("Alle setzen (als unbearbeitet markieren)"), &L::MarkAllUnprocessed);
  AddMenuItem(edit_menu, MenuItem::RemoveAllMarks, "menu_remove_all_marks",
              QStringLiteral("Alle Markierungen entfernen"), &L::RemoveAllMarks);
  separator(edit_menu, MenuItem::MarksSeparator, "menu_marks_separator");
  AddMenuItem(edit_menu, MenuItem::DeleteProcessed, "menu_delete_processed",
              QStringLiteral("Abgearbeitete Einträge löschen"), &L::DeleteProcessedRows);
  separator(edit_menu, MenuItem::AddItemsSeparator, "menu_add_items_separator");
  AddMenuItem(edit_menu, MenuItem::AddFiles, "menu_add_files",
              QStringLiteral("FMC-Datei(en) hinzufügen \"Add\""), &L::AddFiles);
  AddMenuItem(edit_menu, MenuItem::AddFolderTree, "menu_add_folder_tree",
              QStringLiteral("Alle Dateien eines Ordners + aller Unterordner hinzufügen"),
              &L::AddFolderTree);

  QMenu* settings_menu =
      AddSubmenu(nullptr, MenuItem::SettingsMenu, "menu_settings", QStringLiteral("Einstellungen"));
  // The DXF submenu and its items have no handlers and nothing reads them.
  QMenu* dxf = AddSubmenu(settings_menu, MenuItem::DxfMenu, "menu_dxf", QStringLiteral("DXF"));
  dxf->menuAction()->setVisible(false);
  AddMenuItem(dxf, MenuItem::DxfCreate, "menu_dxf_create", QStringLiteral("DXF-Datein erzeugen"),
              nullptr);
  auto* arc_style = new QActionGroup(this);
  for (QAction* radio :
       {AddMenuItem(dxf, MenuItem::DxfLinesAndArcs, "menu_dxf_lines_and_arcs",
                    QStringLiteral("Erstelle Geraden und Kreisbögen (evtl. offene Konturen !!!)"),
                    nullptr),
        AddMenuItem(dxf, MenuItem::DxfPolylines, "menu_dxf_polylines",
                    QStringLiteral("Erstelle 2D-Polylinien"), nullptr)}) {
    radio->setCheckable(true);
    radio->setChecked(false);
    arc_style->addAction(radio);
  }
  AddMenuItem(settings_menu, MenuItem::FolderSettings, "menu_folder_settings",
              QStringLiteral("Ordnereinstellungen..."), &L::EditFolderSettings);
  AddMenuItem(settings_menu, MenuItem::Options, "menu_options", QStringLiteral("Optionen"),
              &L::ShowOptions)
      ->setVisible(false);

  QMenu* help_menu = AddSubmenu(nullptr, MenuItem::HelpMenu, "menu_help", QStringLiteral("&Hilfe"));
  AddMenuItem(help_menu, MenuItem::ShortDescription, "menu_short_description",
              QStringLiteral("Kurzbeschreibung"), &L::ShowShortDescription);
  AddMenuItem(help_menu, MenuItem::Info, "menu_info", QStringLiteral("Info"), &L::ShowInfo);
}

// ---------------------------------------------------------------- grid

void MainWindow::SetCurrentCellQuietly(int grid_row, int column) {
  ++quiet_grid_changes_;
  widgets_.job_grid->selectionModel()->setCurrentIndex(model_->index(grid_row, column),
                                                       QItemSelectionModel::ClearAndSelect);
  --quiet_grid_changes_;
}

void MainWindow::RefreshGrid() {
  ++quiet_grid_changes_;
  model_->Refresh();
  // The grid always has a current cell; a fresh or shrunken table puts it on the first row.
  if (!widgets_.job_grid->currentIndex().isValid() && model_->rowCount() > 0)
    SetCurrentCellQuietly(0, 0);
  --quiet_grid_changes_;
}

bool MainWindow::GridRowsInStep() const { return model_->RowsInStep(); }

void MainWindow::SelectRow(int row) {
  const int grid_row = row - 1;
  if (grid_row < 0 || grid_row >= model_->rowCount()) return;
  ++quiet_grid_changes_;
  QItemSelectionModel* selection = widgets_.job_grid->selectionModel();
  selection->setCurrentIndex(model_->index(grid_row, kColTarget), QItemSelectionModel::NoUpdate);
  selection->select(QItemSelection(model_->index(grid_row, 0),
                                   model_->index(grid_row, kJobColumnCount - 1)),
                    QItemSelectionModel::ClearAndSelect);
  widgets_.job_grid->scrollTo(model_->index(grid_row, kColNumber));
  --quiet_grid_changes_;
}

GridSelection MainWindow::Selection() const {
  const QModelIndexList cells = widgets_.job_grid->selectionModel()->selectedIndexes();
  if (cells.isEmpty()) {
    const QModelIndex current = widgets_.job_grid->currentIndex();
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
  widgets_.progress_bar->setUpdatesEnabled(false);
  widgets_.progress_bar->setRange(0, progress.total);
  widgets_.progress_bar->setValue(progress.total > 0 ? progress.done : 0);
  widgets_.progress_bar->setUpdatesEnabled(true);
  widgets_.progress_counter->setText(FromBytes(progress.counter));
  widgets_.time_left->setText(FromBytes(progress.time_left));
  for (QWidget* part : {static_cast<QWidget*>(widgets_.progress_bar),
                        static_cast<QWidget*>(widgets_.progress_counter),
                        static_cast<QWidget*>(widgets_.time_left)}) {
    part->show();
  }
}

void MainWindow::HideProgress() {
  widgets_.progress_bar->hide();
  widgets_.progress_counter->hide();
  widgets_.time_left->hide();
  widgets_.progress_counter->clear();
  widgets_.time_left->clear();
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
  widgets_.job_grid->setFocus();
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
  if (watched == widgets_.job_grid->viewport()) {
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
      return GridDropEvent(event);
    }
    return QMainWindow::eventFilter(watched, event);
  }
  const bool from_control = watched == widgets_.job_grid || watched == widgets_.messages_pane;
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
    const bool on_row = key != Key::Return || watched == widgets_.job_grid;
    if (key != Key::None && on_row) logic_.KeyDown(key);
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace korvane
