// The Win32 main window driven as a user drives it: menu commands, keys, drops and the grid's
// cells read back through window messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "gui_driver.h"
#include "support/temp_folder.h"
#include "win32/main_window_ids.h"
#include "win32/modal_window_ids.h"
#include "win32/preview/preview_window_ids.h"
#include "win32/program.h"

namespace korvane::testing {
namespace {

using win32::MenuCommand;

constexpr const char* kExamples = KORVANE_SOURCE_DIR "/examples/";

class MainWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    program_.reset();
    // The closed window's quit message must not reach the next test's loops.
    PumpMessages();
  }

  void Start(const std::vector<std::string>& args = {}) {
    program_ = std::make_unique<win32::Program>(args, folder_ / "korvane.exe");
    program_->Layer().SetEventInterval(0);
    program_->Main().Show(SW_SHOWNORMAL);
    PumpMessages();
  }

  HWND Main() const { return program_->Main().Handle(); }
  HWND Grid() const { return GetDlgItem(Main(), win32::kJobGridId); }
  HWND Control(int id) const { return GetDlgItem(Main(), id); }
  int GridRows() const { return ListView_GetItemCount(Grid()); }
  std::vector<std::string> GridRow(int grid_row) const {
    std::vector<std::string> cells;
    for (int column = 0; column < 6; ++column)
      cells.push_back(ListCellText(Grid(), grid_row, column));
    return cells;
  }

  void Command(MenuItem item) {
    SendMessageW(Main(), WM_COMMAND, static_cast<WPARAM>(MenuCommand(item)), 0);
    PumpMessages();
  }
  bool MenuEnabled(int bar_position) const {
    return (GetMenuState(GetMenu(Main()), static_cast<UINT>(bar_position), MF_BYPOSITION) &
            MF_GRAYED) == 0;
  }

  // A copy of an example in the test's folder, so that its target goes there too.
  std::string CopyExample(const std::string& name, const std::string& as) {
    const std::string copy = folder_ / as;
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
    std::filesystem::copy_file(std::string(kExamples) + name, copy);
    return copy;
  }
  // Files the add-files dialog returns.
  void AnswerAddFiles(std::vector<std::string> files) {
    program_->Layer().SetOpenDialogHook([files](const FileDialogRequest&) { return files; });
  }

  // Moves the grid's current cell with the cursor keys, as a user would.
  void GoToCell(int row, int column) {
    SendKey(Grid(), VK_HOME);
    for (int i = 1; i < row; ++i) SendKey(Grid(), VK_DOWN);
    for (int i = 0; i < 6; ++i) SendKey(Grid(), VK_LEFT);
    for (int i = 0; i < column; ++i) SendKey(Grid(), VK_RIGHT);
    PumpMessages();
  }
  // Answers the next confirmation box with its first or second button, and tells what it showed.
  struct BoxSeen {
    std::string title, text, first, second;
  };
  void AnswerConfirmBox(bool first, BoxSeen& seen) {
    answerer_.Then([] { return FindThreadWindow(win32::kConfirmBoxClass); },
                   [first, &seen](HWND box) {
                     namespace ids = win32::text_box_ids;
                     seen = {WindowTextUtf8(box), WindowTextUtf8(GetDlgItem(box, ids::kText)),
                             WindowTextUtf8(GetDlgItem(box, ids::kFirstButton)),
                             WindowTextUtf8(GetDlgItem(box, ids::kSecondButton))};
                     const int button = first ? ids::kFirstButton : ids::kSecondButton;
                     SendMessageW(GetDlgItem(box, button), BM_CLICK, 0, 0);
                   });
  }

  TempFolder folder_;
  std::unique_ptr<win32::Program> program_;
  ModalAnswerer answerer_;
};

std::string Dxf(const std::string& fmc) { return fmc.substr(0, fmc.size() - 3) + "dxf"; }

TEST_F(MainWindowTest, StartsIdleWithCaptionMenuAndHeader) {
  Start();
  EXPECT_EQ(WindowTextUtf8(Main()), "Korvane    Ver.: 01.03");

  HMENU bar = GetMenu(Main());
  const std::vector<std::vector<std::string>> menus = {
      {"&Start"},
      {"Stop"},
      {"&Liste", "Neu", "Öffnen...", "Speichern", "Speichern unter...", "", "Beenden"},
      {"&Editieren", "Alle setzen (als unbearbeitet markieren)", "Alle Markierungen entfernen", "",
       "Abgearbeitete Einträge löschen", "", "FMC-Datei(en) hinzufügen \"Add\"",
       "Alle Dateien eines Ordners + aller Unterordner hinzufügen"},
      // The DXF submenu and "Optionen" are hidden.
      {"Einstellungen", "Ordnereinstellungen..."},
      {"&Hilfe", "Kurzbeschreibung", "Info"}};
  ASSERT_EQ(GetMenuItemCount(bar), static_cast<int>(menus.size()));
  for (int position = 0; position < static_cast<int>(menus.size()); ++position) {
    const std::vector<std::string>& menu = menus[static_cast<std::size_t>(position)];
    EXPECT_EQ(MenuItemCaption(bar, position), menu.front());
    HMENU submenu = GetSubMenu(bar, position);
    if (menu.size() == 1) {
      EXPECT_EQ(submenu, nullptr) << menu.front();
      continue;
    }
    ASSERT_NE(submenu, nullptr) << menu.front();
    ASSERT_EQ(GetMenuItemCount(submenu), static_cast<int>(menu.size()) - 1) << menu.front();
    for (int item = 1; item < static_cast<int>(menu.size()); ++item) {
      EXPECT_EQ(MenuItemCaption(submenu, item - 1), menu[static_cast<std::size_t>(item)]);
    }
  }
  // Idle: only "Stop" is disabled, and only its picture hidden, at the place of "Add".
  for (int position = 0; position < 6; ++position) EXPECT_EQ(MenuEnabled(position), position != 1);
  EXPECT_TRUE(IsWindowVisible(Control(win32::kAddPictureId)));
  EXPECT_TRUE(IsWindowVisible(Control(win32::kConvertPictureId)));
  EXPECT_FALSE(IsWindowVisible(Control(win32::kStopPictureId)));
  RECT add{}, stop{};
  GetWindowRect(Control(win32::kAddPictureId), &add);
  GetWindowRect(Control(win32::kStopPictureId), &stop);
  EXPECT_EQ(stop.left, add.left);
  EXPECT_FALSE(IsWindowVisible(Control(win32::kProgressBarId)));

  const int dpi = program_->Main().Dpi();
  RECT client{};
  GetClientRect(Main(), &client);
  EXPECT_EQ(client.right, MulDiv(670, dpi, 96));
  EXPECT_EQ(client.bottom, MulDiv(524, dpi, 96));

  const char* titles[] = {"", "Markiert", "Abgearbeitet", "Fehler", "Quelldatei", "Zieldatei"};
  const int widths[] = {42, 69, 67, 67, 207, 200};
  for (int column = 0; column < 6; ++column) {
    EXPECT_EQ(ListColumnTitle(Grid(), column), titles[column]);
    EXPECT_GE(ListView_GetColumnWidth(Grid(), column), MulDiv(widths[column], dpi, 96));
  }
  EXPECT_EQ(GridRows(), 1);  // the empty trailing row
  EXPECT_NE(GetWindowLongPtrW(Grid(), GWL_STYLE) & LVS_OWNERDATA, 0);
  EXPECT_NE(GetWindowLongPtrW(Control(win32::kMessagesPaneId), GWL_STYLE) & ES_READONLY, 0);
}

TEST_F(MainWindowTest, OnlyDebugAsFirstArgumentShowsTheDebugPanes) {
  struct Case {
    std::vector<std::string> args;
    bool panes;
  };
  const Case cases[] = {{{"debug"}, true},  {{"debug", "x"}, true},  {{"Debug"}, false},
                        {{"DEBUG"}, false}, {{"x", "debug"}, false}, {{}, false}};
  for (const Case& c : cases) {
    Start(c.args);
    const std::string label = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(IsWindowVisible(Control(win32::kSourcePaneId)) != 0, c.panes) << label;
    EXPECT_EQ(IsWindowVisible(Control(win32::kCommandPaneId)) != 0, c.panes) << label;
    EXPECT_EQ(WindowTextUtf8(Control(win32::kSourcePaneId)), "Memo1");
    // Without the panes the grid reaches down to the messages pane.
    RECT grid{}, messages{};
    GetWindowRect(Grid(), &grid);
    GetWindowRect(Control(win32::kMessagesPaneId), &messages);
    EXPECT_EQ(grid.bottom == messages.top, !c.panes) << label;
    program_.reset();
    PumpMessages();
  }
}

TEST_F(MainWindowTest, InsertAddsFilesAndKeysToggleTheCurrentCell) {
  const std::string first = CopyExample("flansch.fmc", "a/flansch.fmc");
  const std::string second = CopyExample("flansch.fmc", "b/zwei.fmc");
  Start();
  AnswerAddFiles({first, second});
  SendKey(Grid(), VK_INSERT);
  PumpMessages();
  ASSERT_EQ(GridRows(), 3);
  EXPECT_EQ(GridRow(0), (std::vector<std::string>{"1", "M", "", "", first, Dxf(first)}));
  EXPECT_EQ(GridRow(1), (std::vector<std::string>{"2", "M", "", "", second, Dxf(second)}));
  EXPECT_EQ(GridRow(2), (std::vector<std::string>(6, "")));

  // Right moves the current cell to "Markiert"; the messages pane shows the row.
  SendKey(Grid(), VK_RIGHT);
  PumpMessages();
  EXPECT_EQ(WindowTextUtf8(Control(win32::kMessagesPaneId)),
            "1: flansch.fmc\r\n\r\n" + first + "\r\n" + Dxf(first) + "\r\n");
  SendKey(Grid(), VK_SPACE);
  PumpMessages();
  EXPECT_EQ(ListCellText(Grid(), 0, 1), "");
  SendKey(Grid(), VK_SPACE);
  PumpMessages();
  EXPECT_EQ(ListCellText(Grid(), 0, 1), "M");
  // Down moves to row 2, same column.
  SendKey(Grid(), VK_DOWN);
  SendKey(Grid(), VK_SPACE);
  PumpMessages();
  EXPECT_EQ(ListCellText(Grid(), 1, 1), "");
  EXPECT_EQ(ListCellText(Grid(), 0, 1), "M");
  // On the trailing row Space does nothing.
  SendKey(Grid(), VK_DOWN);
  SendKey(Grid(), VK_SPACE);
  PumpMessages();
  EXPECT_EQ(GridRows(), 3);
  EXPECT_EQ(WindowTextUtf8(Control(win32::kMessagesPaneId)), "3: \r\n\r\n\r\n\r\n");
}

// The messages pane hands the same keys to the window's key handler, all but Enter, which
// previews only the grid's row it is pressed on.
TEST_F(MainWindowTest, KeysInTheMessagesPaneActLikeTheGridsButEnter) {
  const std::string source = CopyExample("flansch.fmc", "flansch.fmc");
  Start();
  int dialogs = 0;
  program_->Layer().SetOpenDialogHook([&dialogs, source](const FileDialogRequest&) {
    ++dialogs;
    return std::vector<std::string>{source};
  });
  HWND pane = Control(win32::kMessagesPaneId);
  SetFocus(pane);
  SendKey(pane, VK_INSERT);
  PumpMessages();
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(GridRows(), 2);

  // Enter in the pane would say that the row's target does not exist; the box is answered if
  // it comes.
  bool box_shown = false;
  answerer_.Then([] { return FindThreadWindow(win32::kMessageBoxClass); },
                 [&box_shown](HWND box) {
                   box_shown = true;
                   SendMessageW(GetDlgItem(box, win32::text_box_ids::kFirstButton), BM_CLICK, 0, 0);
                 });
  SendKey(pane, VK_RETURN);
  PumpMessages();
  EXPECT_FALSE(box_shown);
  // In the grid it does.
  SendKey(Grid(), VK_RETURN);
  PumpMessages();
  EXPECT_TRUE(box_shown);

  BoxSeen seen;
  AnswerConfirmBox(true, seen);
  SendKey(pane, VK_DELETE);
  PumpMessages();
  EXPECT_EQ(seen.text, "Zeile 1 wirklich löschen?");
  EXPECT_EQ(GridRows(), 1);
}

TEST_F(MainWindowTest, TabGoesFromTheGridThroughThePanesAndBack) {
  struct Case {
    std::vector<std::string> args;
    std::vector<int> order;  // the controls Tab reaches from the grid, the grid last
  };
  const Case cases[] = {
      {{}, {win32::kMessagesPaneId, win32::kJobGridId}},
      {{"debug"},
       {win32::kSourcePaneId, win32::kCommandPaneId, win32::kMessagesPaneId, win32::kJobGridId}},
  };
  for (const Case& c : cases) {
    Start(c.args);
    // The grid has the focus first.
    EXPECT_EQ(GetFocus(), Grid());
    for (int id : c.order) {
      SendKey(GetFocus(), VK_TAB);
      EXPECT_EQ(GetFocus(), Control(id)) << id;
    }
    // The typed tab character goes nowhere either.
    SendMessageW(Control(win32::kSourcePaneId), WM_CHAR, L'\t', 1);
    EXPECT_EQ(WindowTextUtf8(Control(win32::kSourcePaneId)), "Memo1");
    program_.reset();
    PumpMessages();
  }
}

TEST_F(MainWindowTest, DroppedFileAndFolderBecomeRows) {
  // A name outside code page 1252 as well: the grid gets it through wide calls.
  const std::string single = CopyExample("flansch.fmc", "Maße \xE2\x98\x83/einzeln.fmc");
  CopyExample("flansch.fmc", "ordner/eins.fmc");
  CopyExample("flansch.fmc", "ordner/unter/zwei.fmc");
  const std::string not_fmc = folder_ / "notiz.txt";
  std::ofstream(not_fmc) << "x";
  Start();
  PostDrop(Main(), {single, folder_ / "ordner", not_fmc});
  PumpMessages();
  ASSERT_EQ(GridRows(), 4);
  EXPECT_EQ(ListCellText(Grid(), 0, 4), single);
  EXPECT_EQ(ListCellText(Grid(), 1, 4), folder_ / "ordner/eins.fmc");
  EXPECT_EQ(ListCellText(Grid(), 2, 4), folder_ / "ordner/unter/zwei.fmc");
}

TEST_F(MainWindowTest, BatchRunConvertsMarkedRowsAndCloseIsRefusedWhileBusy) {
  const std::string first = CopyExample("flansch.fmc", "flansch.fmc");
  const std::string second = CopyExample("punkte_und_kreise.fmc", "kreise.fmc");
  Start();
  AnswerAddFiles({first, second});
  Command(MenuItem::AddFiles);
  // The close box pressed while the batch runs: the run's event rounds handle it, busy.
  PostMessageW(Main(), WM_CLOSE, 0, 0);
  Command(MenuItem::Start);
  ASSERT_TRUE(IsWindow(Main()));
  EXPECT_TRUE(std::filesystem::exists(Dxf(first)));
  EXPECT_TRUE(std::filesystem::exists(Dxf(second)));
  EXPECT_EQ(GridRow(0), (std::vector<std::string>{"1", "", "A", "", first, Dxf(first)}));
  EXPECT_EQ(GridRow(1), (std::vector<std::string>{"2", "", "A", "", second, Dxf(second)}));
  // Idle again: "Stop" disabled and hidden, the progress gone.
  EXPECT_FALSE(MenuEnabled(1));
  EXPECT_TRUE(MenuEnabled(0));
  EXPECT_FALSE(IsWindowVisible(Control(win32::kStopPictureId)));
  EXPECT_TRUE(IsWindowVisible(Control(win32::kAddPictureId)));
  EXPECT_FALSE(IsWindowVisible(Control(win32::kProgressBarId)));
  EXPECT_NE(WindowTextUtf8(Control(win32::kMessagesPaneId)).find("Fehlerstatus: 0"),
            std::string::npos);
}

TEST_F(MainWindowTest, ClickedPicturesAddFilesAndConvert) {
  const std::string source = CopyExample("flansch.fmc", "flansch.fmc");
  Start();
  AnswerAddFiles({source});
  const auto click = [this](int id) {
    SendMessageW(Control(id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(Control(id), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PumpMessages();
  };
  click(win32::kAddPictureId);
  ASSERT_EQ(GridRows(), 2);
  click(win32::kConvertPictureId);
  EXPECT_EQ(ListCellText(Grid(), 0, 2), "A");
  EXPECT_TRUE(std::filesystem::exists(Dxf(source)));
}

// Rows that go away move the current cell as the program does, which is no user's move: the
// messages pane keeps its text, and the current cell is on the first row again.
TEST_F(MainWindowTest, ANewListMovesTheCurrentCellWithoutTheCellHandler) {
  std::vector<std::string> sources;
  for (const char* name : {"a.fmc", "b.fmc", "c.fmc"})
    sources.push_back(CopyExample("flansch.fmc", name));
  Start();
  AnswerAddFiles(sources);
  Command(MenuItem::AddFiles);
  // Saved, so that "Neu" asks nothing.
  const std::string list = folder_ / "auftrag.krv";
  program_->Layer().SetSaveDialogHook([list](const FileDialogRequest&) { return list; });
  Command(MenuItem::SaveListAs);
  GoToCell(3, 1);
  const std::string shown = WindowTextUtf8(Control(win32::kMessagesPaneId));
  ASSERT_EQ(shown.substr(0, 8), "3: c.fmc");
  Command(MenuItem::NewList);
  ASSERT_EQ(GridRows(), 1);
  EXPECT_EQ(WindowTextUtf8(Control(win32::kMessagesPaneId)), shown);
  EXPECT_EQ(ListView_GetNextItem(Grid(), -1, LVNI_FOCUSED), 0);
  // The user's next move runs the handler again.
  SendKey(Grid(), VK_RIGHT);
  PumpMessages();
  EXPECT_EQ(WindowTextUtf8(Control(win32::kMessagesPaneId)), "1: \r\n\r\n\r\n\r\n");
}

TEST_F(MainWindowTest, PathCellsShowTheWholePathAsTooltip) {
  const std::string source = CopyExample("flansch.fmc", "ein/recht/langer/ordnername/flansch.fmc");
  Start();
  AnswerAddFiles({source});
  Command(MenuItem::AddFiles);
  HWND tip = GridTooltip(Grid());
  ASSERT_NE(tip, nullptr);
  struct Case {
    int column;
    std::string tip;
  };
  const Case cases[] = {{4, source}, {5, Dxf(source)}, {1, ""}, {0, ""}};
  for (const Case& c : cases) {
    RECT cell{};
    cell.top = c.column;
    cell.left = LVIR_BOUNDS;
    SendMessageW(Grid(), LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
    // Column 0's bounds are the whole row's; its own part starts at the left.
    const int x = c.column == 0 ? cell.left + 5 : (cell.left + cell.right) / 2;
    SendMessageW(Grid(), WM_MOUSEMOVE, 0, MAKELPARAM(x, (cell.top + cell.bottom) / 2));
    EXPECT_EQ(TooltipText(tip, Grid()), c.tip) << "column " << c.column;
  }
}

TEST_F(MainWindowTest, EverythingScalesWhenTheScreenGoesTo150Percent) {
  Start();
  const LONG_PTR style = GetWindowLongPtrW(Main(), GWL_STYLE);
  RECT frame{0, 0, 1005, 786};
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(style), TRUE, 0, 144);
  OffsetRect(&frame, 10 - frame.left, 10 - frame.top);
  SendMessageW(Main(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&frame));
  PumpMessages();

  // The window takes the place and size the system suggests for the new resolution.
  RECT placed{};
  GetWindowRect(Main(), &placed);
  EXPECT_TRUE(EqualRect(&placed, &frame));
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Grid(), WM_GETFONT, 0, 0)), sizeof(font), &font);
  EXPECT_EQ(font.lfHeight, -17);
  const int widths[] = {42, 69, 67, 67, 207, 200};
  for (int column = 0; column < 6; ++column) {
    EXPECT_GE(ListView_GetColumnWidth(Grid(), column), widths[column] * 3 / 2) << column;
  }
  RECT add{};
  GetClientRect(Control(win32::kAddPictureId), &add);
  EXPECT_EQ(add.right, 69);
  EXPECT_EQ(add.bottom, 38);
  // The panels: toolbar 41, messages 108, scaled.
  RECT grid{}, messages{};
  GetWindowRect(Grid(), &grid);
  GetWindowRect(Control(win32::kMessagesPaneId), &messages);
  POINT grid_top{grid.left, grid.top};
  ScreenToClient(Main(), &grid_top);
  EXPECT_EQ(grid_top.y, MulDiv(41, 144, 96));
  EXPECT_EQ(messages.bottom - messages.top, 162);
}

// A row only as tall as its text has the gridline below it drawn over the text's lowest pixels:
// the underscores in "punkte_und_kreise.fmc" vanished. The room must follow the resolution.
TEST_F(MainWindowTest, GridRowsLeaveRoomBelowTheTextAtEveryResolution) {
  Start();
  const auto room_below_text = [this] {
    HDC dc = GetDC(Grid());
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Grid(), WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(Grid(), dc);
    RECT row{};
    ListView_GetItemRect(Grid(), 0, &row, LVIR_BOUNDS);
    return (row.bottom - row.top) - metrics.tmHeight;
  };
  EXPECT_GE(room_below_text(), 3) << "at 96 dots per inch";

  RECT frame{10, 10, 1015, 796};
  SendMessageW(Main(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&frame));
  PumpMessages();
  EXPECT_GE(room_below_text(), MulDiv(3, 144, 96)) << "at 144 dots per inch";
}

TEST_F(MainWindowTest, DeleteAsksWithJaAndNeinAndDeletesOnlyOnJa) {
  const std::string first = CopyExample("flansch.fmc", "eins.fmc");
  const std::string second = CopyExample("flansch.fmc", "zwei.fmc");
  Start();
  AnswerAddFiles({first, second});
  Command(MenuItem::AddFiles);
  GoToCell(1, 4);
  BoxSeen seen;
  AnswerConfirmBox(false, seen);
  SendKey(Grid(), VK_DELETE);
  PumpMessages();
  EXPECT_EQ(seen.title, "Bestätigen");
  EXPECT_EQ(seen.text, "Zeile 1 wirklich löschen?");
  EXPECT_EQ(seen.first, "&Ja");
  EXPECT_EQ(seen.second, "&Nein");
  EXPECT_EQ(GridRows(), 3);

  AnswerConfirmBox(true, seen);
  SendKey(Grid(), VK_DELETE);
  PumpMessages();
  ASSERT_EQ(GridRows(), 2);
  EXPECT_EQ(GridRow(0), (std::vector<std::string>{"1", "M", "", "", second, Dxf(second)}));
  EXPECT_EQ(answerer_.Waiting(), 0u);
}

TEST_F(MainWindowTest, UnsavedTableIsConfirmedOnCloseAndBeendenSavesTheSettingsFirst) {
  const std::string source = CopyExample("flansch.fmc", "flansch.fmc");
  Start();
  AnswerAddFiles({source});
  Command(MenuItem::AddFiles);
  const std::string settings = folder_ / "korvane.set";

  // The close box, answered "Abbrechen": the window stays, and nothing was saved.
  BoxSeen seen;
  AnswerConfirmBox(false, seen);
  SendMessageW(Main(), WM_CLOSE, 0, 0);
  PumpMessages();
  ASSERT_TRUE(IsWindow(Main()));
  EXPECT_EQ(seen.title, "Bestätigen");
  EXPECT_EQ(seen.text,
            "Die aktuelle Tabelle wurde noch nicht gespeichert!\r\nTrotzdem fortfahren?");
  EXPECT_EQ(seen.first, "OK");
  EXPECT_EQ(seen.second, "Abbrechen");
  EXPECT_FALSE(std::filesystem::exists(settings));

  // "Beenden", answered "Abbrechen": the settings are written all the same.
  AnswerConfirmBox(false, seen);
  Command(MenuItem::Quit);
  ASSERT_TRUE(IsWindow(Main()));
  EXPECT_EQ(std::filesystem::file_size(settings), 1032u);

  const HWND main = Main();
  AnswerConfirmBox(true, seen);
  SendMessageW(main, WM_CLOSE, 0, 0);
  PumpMessages();
  EXPECT_FALSE(IsWindow(main));
}

TEST_F(MainWindowTest, OverwritePromptAnsweredAlleUeberschreibenAsksOncePerRun) {
  std::vector<std::string> sources;
  for (const char* name : {"a.fmc", "b.fmc", "c.fmc"})
    sources.push_back(CopyExample("flansch.fmc", name));
  Start();
  AnswerAddFiles(sources);
  Command(MenuItem::AddFiles);
  Command(MenuItem::Start);
  Command(MenuItem::MarkAllUnprocessed);
  EXPECT_EQ(ListCellText(Grid(), 2, 1), "M");

  std::string prompt_text;
  // While the prompt waits, the window is busy: "Stop" in place of "Add" and "Convert", the
  // progress beside it.
  struct BusySeen {
    bool stop_menu = false, start_menu = true, stop_picture = false, add_picture = true;
    bool progress = false;
    std::string counter;
  } busy;
  answerer_.Then([] { return FindThreadWindow(win32::kOverwritePromptClass); },
                 [this, &prompt_text, &busy](HWND prompt) {
                   namespace ids = win32::overwrite_prompt_ids;
                   prompt_text = WindowTextUtf8(GetDlgItem(prompt, ids::kMessage));
                   busy = {MenuEnabled(1),
                           MenuEnabled(0),
                           IsWindowVisible(Control(win32::kStopPictureId)) != 0,
                           IsWindowVisible(Control(win32::kAddPictureId)) != 0,
                           IsWindowVisible(Control(win32::kProgressBarId)) != 0,
                           WindowTextUtf8(Control(win32::kProgressCounterId))};
                   SendMessageW(GetDlgItem(prompt, ids::kOverwriteAll), BM_CLICK, 0, 0);
                 });
  // A second prompt would be answered "Abbrechen" and leave its row marked.
  answerer_.Then([] { return FindThreadWindow(win32::kOverwritePromptClass); },
                 [](HWND prompt) {
                   SendMessageW(GetDlgItem(prompt, win32::overwrite_prompt_ids::kCancel), BM_CLICK,
                                0, 0);
                 });
  Command(MenuItem::Start);
  EXPECT_EQ(prompt_text, "Die Datei\r\n" + Dxf(sources[0]) + "\r\nexistiert bereits !");
  EXPECT_EQ(answerer_.Waiting(), 1u);
  EXPECT_TRUE(busy.stop_menu);
  EXPECT_FALSE(busy.start_menu);
  EXPECT_TRUE(busy.stop_picture);
  EXPECT_FALSE(busy.add_picture);
  EXPECT_TRUE(busy.progress);
  EXPECT_EQ(busy.counter, "0 / 3");
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(ListCellText(Grid(), row, 1), "") << row;
    EXPECT_EQ(ListCellText(Grid(), row, 2), "A") << row;
  }
}

// After a modal window the keys must reach the grid again: Enter, the cursor keys and Tab act
// only there, and a user cannot tell that the focus went to the bare window.
TEST_F(MainWindowTest, TheGridHasTheFocusAgainAfterEachModalWindow) {
  const std::string source = CopyExample("flansch.fmc", "a.fmc");
  Start();
  AnswerAddFiles({source});
  Command(MenuItem::AddFiles);
  Command(MenuItem::Start);
  Command(MenuItem::MarkAllUnprocessed);
  ASSERT_EQ(GetFocus(), Grid());

  answerer_.Then([] { return FindThreadWindow(win32::kOverwritePromptClass); },
                 [](HWND prompt) {
                   SendMessageW(GetDlgItem(prompt, win32::overwrite_prompt_ids::kSkip), BM_CLICK, 0,
                                0);
                 });
  Command(MenuItem::Start);
  EXPECT_EQ(answerer_.Waiting(), 0u);
  EXPECT_EQ(GetFocus(), Grid()) << "after the overwrite prompt";

  answerer_.Then([] { return FindThreadWindow(win32::kHelpWindowClass); },
                 [](HWND help) {
                   SendMessageW(GetDlgItem(help, win32::help_window_ids::kOk), BM_CLICK, 0, 0);
                 });
  Command(MenuItem::ShortDescription);
  EXPECT_EQ(answerer_.Waiting(), 0u);
  EXPECT_EQ(GetFocus(), Grid()) << "after the help window";
}

TEST_F(MainWindowTest, EnterAndDoubleClickPreviewTheRowsTarget) {
  const std::string flange = CopyExample("flansch.fmc", "flansch.fmc");
  const std::string circles = CopyExample("punkte_und_kreise.fmc", "kreise.fmc");
  Start();
  AnswerAddFiles({flange, circles});
  Command(MenuItem::AddFiles);
  Command(MenuItem::Start);

  GoToCell(1, 0);
  SendKey(Grid(), VK_RETURN);
  PumpMessages();
  HWND preview = FindThreadWindow(win32::kPreviewWindowClass);
  ASSERT_NE(preview, nullptr);
  EXPECT_NE(WindowTextUtf8(preview).find("flansch.dxf"), std::string::npos);
  HWND canvas = GetDlgItem(preview, win32::kPreviewCanvasId);
  HWND layers = GetDlgItem(preview, win32::kPreviewLayerListId);
  // Fitted: the drawing spans the canvas's width or height, nearly.
  constexpr unsigned kField = 0x212121;
  RECT client{};
  GetClientRect(canvas, &client);
  const RECT drawn = DrawnBox(canvas, kField);
  EXPECT_TRUE(drawn.right - drawn.left > client.right * 8 / 10 ||
              drawn.bottom - drawn.top > client.bottom * 8 / 10);
  // The bores' layer hidden: its green goes from the picture.
  constexpr unsigned kGreen = 0x00FF00;
  EXPECT_GT(PixelsOfColour(canvas, kGreen), 0);
  int bores = -1;
  for (int row = 0; row < ListView_GetItemCount(layers); ++row) {
    if (ListCellText(layers, row, 0) == "BOHRUNGEN") bores = row;
  }
  ASSERT_GE(bores, 0);
  ListView_SetCheckState(layers, bores, FALSE);
  PumpMessages();
  EXPECT_EQ(PixelsOfColour(canvas, kGreen), 0);

  // A double-click on the second row shows its target in the same preview window.
  RECT cell{};
  cell.top = 4;
  cell.left = LVIR_BOUNDS;
  SendMessageW(Grid(), LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&cell));
  DoubleClick(Grid(), {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
  PumpMessages();
  EXPECT_EQ(FindThreadWindow(win32::kPreviewWindowClass), preview);
  EXPECT_NE(WindowTextUtf8(preview).find("kreise.dxf"), std::string::npos);
}

TEST_F(MainWindowTest, StartArgumentsOpenTheListThenAddFilesAndFoldersFromTheStartFolder) {
  const std::string listed = CopyExample("flansch.fmc", "liste/teil.fmc");
  {
    std::ofstream list(folder_ / "auftrag.krv", std::ios::binary);
    list << "[1]\r\nA\r\n" << listed << "\r\n" << Dxf(listed) << "\r\n[E]\r\n\r\n";
  }
  const std::string single = CopyExample("flansch.fmc", "neu.fmc");
  const std::string below = CopyExample("flansch.fmc", "ordner/tief/unten.fmc");
  // Relative arguments start in the folder the program was started in.
  wchar_t before[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, before);
  SetCurrentDirectoryW(folder_.path().wstring().c_str());
  Start({"debug", "neu.fmc", "auftrag.krv", "ordner"});
  SetCurrentDirectoryW(before);

  EXPECT_TRUE(IsWindowVisible(Control(win32::kSourcePaneId)));
  ASSERT_EQ(GridRows(), 4);
  EXPECT_EQ(GridRow(0), (std::vector<std::string>{"1", "", "A", "", listed, Dxf(listed)}));
  EXPECT_EQ(ListCellText(Grid(), 1, 4), single);
  EXPECT_EQ(ListCellText(Grid(), 2, 4), below);
  EXPECT_EQ(ListCellText(Grid(), 1, 1), "M");

  // In debug mode a run shows the source's lines and the current block's in the two panes.
  Command(MenuItem::Start);
  EXPECT_EQ(WindowTextUtf8(Control(win32::kSourcePaneId)).substr(0, 25),
            "[CAD]\r\nNAME=Flansch 120\r\n");
  EXPECT_NE(WindowTextUtf8(Control(win32::kCommandPaneId)), "Memo1");
}

TEST_F(MainWindowTest, EscapeWhileBusyStopsTheBatch) {
  std::vector<std::string> sources;
  for (int i = 0; i < 60; ++i) {
    sources.push_back(CopyExample("punkte_und_kreise.fmc", "teil" + std::to_string(i) + ".fmc"));
  }
  Start();
  AnswerAddFiles(sources);
  Command(MenuItem::AddFiles);
  // Escape in the grid as soon as a round of events of the run comes.
  answerer_.Then([this] { return program_->Main().Logic().Busy() ? Grid() : nullptr; },
                 [](HWND grid) { SendKey(grid, VK_ESCAPE); });
  Command(MenuItem::Start);
  EXPECT_EQ(answerer_.Waiting(), 0u);
  EXPECT_FALSE(program_->Main().Logic().Busy());
  // The run took up the first row, and ended early: the last rows are still marked and
  // unconverted.
  EXPECT_TRUE(ListCellText(Grid(), 0, 2) == "A" || ListCellText(Grid(), 0, 3) == "E");
  EXPECT_EQ(ListCellText(Grid(), 59, 1), "M");
  EXPECT_EQ(ListCellText(Grid(), 59, 2), "");
  EXPECT_FALSE(std::filesystem::exists(Dxf(sources.back())));
}

// Each menu item that opens a window opens it over the main window, the info window with the
// labels the logic filled in when the window was first shown.
TEST_F(MainWindowTest, MenuItemsOpenTheirWindows) {
  struct Case {
    MenuItem item;
    const wchar_t* window_class;
    int close_button;
  };
  const Case cases[] = {
      {MenuItem::ShortDescription, win32::kHelpWindowClass, win32::help_window_ids::kOk},
      {MenuItem::Info, win32::kInfoWindowClass, win32::info_window_ids::kContinue},
      {MenuItem::FolderSettings, win32::kFolderSettingsWindowClass,
       win32::folder_settings_ids::kCancel},
      {MenuItem::AddFolderTree, win32::kAddFolderWindowClass, win32::add_folder_ids::kCancel},
  };
  Start();
  for (const Case& c : cases) {
    HWND owner = nullptr;
    std::string version;
    answerer_.Then([&c] { return FindThreadWindow(c.window_class); },
                   [&c, &owner, &version](HWND window) {
                     owner = GetWindow(window, GW_OWNER);
                     version = WindowTextUtf8(GetDlgItem(window, win32::info_window_ids::kVersion));
                     SendMessageW(GetDlgItem(window, c.close_button), BM_CLICK, 0, 0);
                   });
    Command(c.item);
    EXPECT_EQ(answerer_.Waiting(), 0u) << static_cast<int>(c.item);
    EXPECT_EQ(owner, Main()) << static_cast<int>(c.item);
    if (c.item == MenuItem::Info) {
      EXPECT_EQ(version, "Korvane-Konverter Ver.: 01.03");
    }
  }
  // Cancelled, they changed nothing.
  EXPECT_EQ(GridRows(), 1);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "korvane.set"));
}

TEST_F(MainWindowTest, HundredThousandRowsLoadScrollAndUpdate) {
  constexpr int kRows = 100000;
  const std::string list = folder_ / "gross.krv";
  {
    std::ofstream out(list, std::ios::binary);
    for (int row = 1; row <= kRows; ++row) {
      out << "[" << row << "]\r\nM\r\nC:\\q\\" << row << ".fmc\r\nC:\\z\\" << row << ".dxf\r\n";
    }
    out << "[E]\r\n\r\n";
  }
  Start();
  AnswerAddFiles({list});
  Command(MenuItem::OpenList);
  ASSERT_EQ(GridRows(), kRows + 1);
  ListView_EnsureVisible(Grid(), kRows - 1, FALSE);
  PumpMessages();
  EXPECT_EQ(ListView_GetTopIndex(Grid()) + ListView_GetCountPerPage(Grid()) >= kRows, true);
  EXPECT_EQ(GridRow(kRows - 1),
            (std::vector<std::string>{"100000", "M", "", "", "C:\\q\\100000.fmc",
                                      "C:\\z\\100000.dxf"}));
  Command(MenuItem::RemoveAllMarks);
  EXPECT_EQ(ListCellText(Grid(), kRows - 1, 1), "");
  EXPECT_EQ(ListCellText(Grid(), 0, 1), "");
}

TEST_F(MainWindowTest, SavedListAndQuitWriteTheirFilesAndClose) {
  const std::string source = CopyExample("flansch.fmc", "flansch.fmc");
  Start();
  AnswerAddFiles({source});
  Command(MenuItem::AddFiles);
  const std::string list = folder_ / "auftrag.krv";
  program_->Layer().SetSaveDialogHook([list](const FileDialogRequest&) { return list; });
  Command(MenuItem::SaveListAs);
  EXPECT_EQ(ReadFileBytes(list),
            "[1]\r\nM\r\n" + source + "\r\n" + Dxf(source) + "\r\n[E]\r\n\r\n");
  EXPECT_EQ(WindowTextUtf8(Main()), "Korvane    Ver.: 01.03");

  EXPECT_FALSE(std::filesystem::exists(folder_ / "korvane.set"));
  // Saved, so nothing to confirm: "Beenden" writes the settings and the window closes.
  const HWND main = Main();
  Command(MenuItem::Quit);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(std::filesystem::file_size(folder_ / "korvane.set"), 1032u);
  EXPECT_NE(ReadFileBytes(folder_ / "korvane.log").find("Tabelle gespeichert unter : "),
            std::string::npos);
}

}  // namespace
}  // namespace korvane::testing
