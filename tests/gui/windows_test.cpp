// The six windows besides the main window: layout, answers and close rules. The file dialog
// filter translation is here too.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "desktop/folder_settings_rules.h"
#include "dialogs/folder_settings_window.h"
#include "dialogs/help_window.h"
#include "dialogs/options_window.h"
#include "dialogs/text_bridge.h"
#include "gui_test_support.h"
#include "mainwindow/add_folder_window.h"
#include "mainwindow/file_dialog_filter.h"
#include "mainwindow/overwrite_prompt.h"

using namespace korvane;
using namespace korvane::testing;

// QTest keeps each data cell under its meta type, so the enum must be declared here before it can
// be a column type in addColumn and QFETCH.
Q_DECLARE_METATYPE(korvane::OverwriteAnswer)

namespace {

// Closes a window the way a user can: one of its buttons, a key, or the title bar's close box.
void CloseBy(QWidget* window, const QString& way) {
  // The way is either one of three fixed words or the text of a button, so a misspelt word ends up
  // as a search for a button with that text.
  if (way == "Escape") {
    QTest::keyClick(window, Qt::Key_Escape);
  } else if (way == "Enter") {
    // The key goes to the widget that has the focus, not to the window, so the outcome depends on
    // where the focus lies and which button is the default.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  } else if (way == "close box") {
    // close() sends a close event as the title bar does, so a window can refuse it and stay open.
    window->close();
  } else {
    ClickLater(window, way);
  }
}

// Gives the state of the source edit, then that of the target edit: "off/on" means that only the
// target folder can be typed in.
QString EnablingOf(QWidget* window) {
  return QStringLiteral("%1/%2")
      .arg(window->findChild<QLineEdit*>("source_folder_edit")->isEnabled() ? "on" : "off")
      .arg(window->findChild<QLineEdit*>("target_folder_edit")->isEnabled() ? "on" : "off");
}

}  // namespace

// A slot ending in _data supplies the rows for the slot of the same name without that ending. In
// the modal tests the ModalScript steps are set up before Run, because Run comes back only after a
// step has closed the window. The steps collect what they see in local variables, and the checks
// follow after Run: a failed QVERIFY or QCOMPARE returns from the function it stands in, which
// inside a step would leave only the lambda and not the test.
class WindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void windowsAreCreatedInOrderWithTheirSizes_data();
  void windowsAreCreatedInOrderWithTheirSizes();
  void folderSettingsEnableTheEditsBySelectedItem_data();
  void folderSettingsEnableTheEditsBySelectedItem();
  void folderSettingsConfirmOnlyWithSpeichern_data();
  void folderSettingsConfirmOnlyWithSpeichern();
  void folderSettingsHelpLeavesTheWindowOpen();
  void overwritePromptClosesOnlyThroughAnAnswer_data();
  void overwritePromptClosesOnlyThroughAnAnswer();
  void overwritePromptLayout();
  void addFolderWindowConfirmsOnlyWithOk_data();
  void addFolderWindowConfirmsOnlyWithOk();
  void optionsWindowOffersOnlyItsButtons();
  void helpWindowReplacesItsText();
  void fileDialogFilters_data();
  void fileDialogFilters();
};

// The last column tells whether the window is of type Qt::Tool. The info and help windows are the
// two that are not.
void WindowsTest::windowsAreCreatedInOrderWithTheirSizes_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("tool");
  QTest::newRow("info_window") << "info_window"
                               << "Info" << QSize(556, 464) << false;
  QTest::newRow("folder_settings_window") << "folder_settings_window"
                                          << "Ordnereeinstellungen" << QSize(496, 234) << true;
  QTest::newRow("help_window") << "help_window"
                               << "Hilfe" << QSize(559, 329) << false;
  QTest::newRow("options_window") << "options_window"
                                  << "Optionen" << QSize(462, 314) << true;
  QTest::newRow("add_folder_window") << "add_folder_window"
                                     << "Add Ordner" << QSize(614, 119) << true;
  QTest::newRow("overwrite_prompt") << "overwrite_prompt"
                                    << "Dateischreibfehler" << QSize(604, 136) << true;
}

// The creation order is checked again on every row, the other properties only for the window which
// the row names.
void WindowsTest::windowsAreCreatedInOrderWithTheirSizes() {
  QFETCH(QString, name);
  QFETCH(QString, title);
  QFETCH(QSize, size);
  QFETCH(bool, tool);
  ProgramUnderTest program;
  QStringList order;
  for (QObject* child : program.Main().children()) {
    // The main window's children include more than dialogs, so the cast picks those out.
    // children() keeps the order in which they were added, which makes the list show the order of
    // creation.
    if (qobject_cast<QDialog*>(child) != nullptr) order << child->objectName();
  }
  // This check stands before the lookup below. Every name in the data rows is in this list, so
  // once it holds, findChild cannot give null.
  QCOMPARE(order, QStringList({"info_window", "folder_settings_window", "help_window",
                               "options_window", "add_folder_window", "overwrite_prompt"}));

  auto* window = program.Main().findChild<QDialog*>(name);
  QCOMPARE(window->windowTitle(), title);
  // Equal minimum and maximum sizes mean that the user cannot resize the window.
  QCOMPARE(window->minimumSize(), size);
  QCOMPARE(window->maximumSize(), size);
  QCOMPARE(window->windowType() == Qt::Tool, tool);
  // All six windows exist as soon as the program does, but stay hidden until they are run.
  QVERIFY(!window->isVisible());
}

// The index counts from 0 while the labels count from 1, so index 1 is item (2), which frees only
// the target edit. With -1 no item is selected and both edits stay off.
void WindowsTest::folderSettingsEnableTheEditsBySelectedItem_data() {
  QTest::addColumn<int>("initial");
  QTest::addColumn<QString>("shown");
  QTest::newRow("none selected") << -1 << "off/off";
  QTest::newRow("(1)") << 0 << "off/off";
  QTest::newRow("(2)") << 1 << "off/on";
  QTest::newRow("(3)") << 2 << "on/on";
}

// The rule holds when the window opens and after every click on an item.
void WindowsTest::folderSettingsEnableTheEditsBySelectedItem() {
  QFETCH(int, initial);
  QFETCH(QString, shown);
  FolderSettingsWindow window;
  QString at_show;
  QStringList after_clicks;
  ModalScript script;
  script.Then([&](QWidget* w) {
    at_show = EnablingOf(w);
    // The clicks go down through the items and then jump from 0 back to 2, so each edit is seen
    // going off and coming on again. The result is the same whichever item was selected at the
    // start.
    for (int item : {2, 1, 0, 2}) {
      ClickRadio(w->findChild<QRadioButton*>(QStringLiteral("target_mode_item_%1").arg(item)));
      after_clicks << EnablingOf(w);
    }
    // The step has to close the window itself, or Run would not return.
    ClickLater(w, "Abbrechen");
  });
  const FolderSettingsResult result = window.Run({"Q", "Z", initial});
  QCOMPARE(at_show, shown);
  QCOMPARE(after_clicks, QStringList({"on/on", "off/on", "off/off", "on/on"}));
  QVERIFY(!result.confirmed);
}

void WindowsTest::folderSettingsConfirmOnlyWithSpeichern_data() {
  QTest::addColumn<QString>("way");
  QTest::addColumn<bool>("confirmed");
  QTest::newRow("Speichern") << "Speichern" << true;
  QTest::newRow("Abbrechen") << "Abbrechen" << false;
  QTest::newRow("Escape") << "Escape" << false;
  QTest::newRow("close box") << "close box" << false;
}

// Each field that the step changes starts with another value: the target goes from "Z" to
// "D:\Ziel" and the mode from 2 to 1, so a result taken from the initial values would be noticed.
void WindowsTest::folderSettingsConfirmOnlyWithSpeichern() {
  QFETCH(QString, way);
  QFETCH(bool, confirmed);
  FolderSettingsWindow window;
  ModalScript script;
  script.Then([&](QWidget* w) {
    w->findChild<QLineEdit*>("target_folder_edit")->setText("D:\\Ziel");
    // Mode 2 starts with both edits enabled. Changing to item 1 disables the source edit, whose
    // text is checked below.
    ClickRadio(w->findChild<QRadioButton*>("target_mode_item_1"));
    CloseBy(w, way);
  });
  const FolderSettingsResult result = window.Run({"C:\\Quelle", "Z", 2});
  QVERIFY(script.Done());
  // The values are compared on the cancelled rows too: the result carries the edited state even
  // then, so a caller must look at confirmed before using it.
  QCOMPARE(result.confirmed, confirmed);
  // A disabled edit still gives its text, so it survives a change to a mode that ignores it.
  QCOMPARE(QString::fromStdString(result.values.source_folder), QStringLiteral("C:\\Quelle"));
  QCOMPARE(QString::fromStdString(result.values.target_folder), QStringLiteral("D:\\Ziel"));
  QCOMPARE(result.values.mode_index, 1);
}

// The script has three steps: the window, the message box that its Hilfe button opens, and the
// window again once the box is gone.
void WindowsTest::folderSettingsHelpLeavesTheWindowOpen() {
  FolderSettingsWindow window;
  QString help_text;
  bool still_open = false;
  ModalScript script;
  script.Then([&](QWidget* w) { ClickLater(w, "Hilfe"); })
      .Then([&](QWidget* box) {
        help_text = BoxText(box);
        ClickLater(box, "OK");
      })
      .Then([&](QWidget* w) {
        // Comparing the addresses shows that the third step met the same window and not another
        // one.
        still_open = w == &window;
        ClickLater(w, "Abbrechen");
      });
  window.Run({"", "", 0});
  QVERIFY(script.Done());
  QCOMPARE(help_text, DisplayText(FolderSettingsHelpText()));
  // The comparison above would also hold if both texts were empty, so the beginning is spelled out
  // here.
  QVERIFY(help_text.startsWith(QStringLiteral("1. Beispiel zu (3).\n Quellordner\n")));
  QVERIFY(still_open);
}

// The close box has no row, because the test tries it before every answer and expects it to be
// refused. Escape counts as Abbrechen, and Enter gives Skip, which leaves the existing file alone.
void WindowsTest::overwritePromptClosesOnlyThroughAnAnswer_data() {
  QTest::addColumn<QString>("way");
  QTest::addColumn<OverwriteAnswer>("answer");
  QTest::newRow("Überschreiben") << "Überschreiben" << OverwriteAnswer::Overwrite;
  QTest::newRow("Alle überschreiben") << "Alle überschreiben" << OverwriteAnswer::OverwriteAll;
  QTest::newRow("Überspringen") << "Überspringen" << OverwriteAnswer::Skip;
  QTest::newRow("Abbrechen") << "Abbrechen" << OverwriteAnswer::Cancel;
  QTest::newRow("Escape") << "Escape" << OverwriteAnswer::Cancel;
  QTest::newRow("Enter on the first focus") << "Enter" << OverwriteAnswer::Skip;
}

void WindowsTest::overwritePromptClosesOnlyThroughAnAnswer() {
  QFETCH(QString, way);
  QFETCH(OverwriteAnswer, answer);
  OverwritePrompt prompt;
  bool close_box_refused = false;
  QString memo;
  ModalScript script;
  script.Then([&](QWidget* w) {
    memo = w->findChild<QPlainTextEdit*>("message_text")->toPlainText();
    // The prompt must still be visible right after close(), or there would be no window left for
    // the answer that follows.
    w->close();
    close_box_refused = w->isVisible();
    CloseBy(w, way);
  });
  QCOMPARE(prompt.Run("Die Datei\r\n/x/y.dxf\r\nexistiert bereits !"), answer);
  QVERIFY(close_box_refused);
  // toPlainText separates lines with a single line feed, so the carriage returns of the message do
  // not come back.
  QCOMPARE(memo, QStringLiteral("Die Datei\n/x/y.dxf\nexistiert bereits !"));
}

void WindowsTest::overwritePromptLayout() {
  OverwritePrompt prompt;
  struct Place {
    const char* name;
    const char* text;
    QRect geometry;
  };
  // The positions are exact pixels. The right edge of the last button, 489 + 105 = 594, lines up
  // with that of the message text, 8 + 586 = 594.
  for (const Place& p : {Place{"overwrite_button", "Überschreiben", {97, 95, 105, 25}},
                         Place{"overwrite_all_button", "Alle überschreiben", {225, 95, 105, 25}},
                         Place{"skip_button", "Überspringen", {369, 95, 105, 25}},
                         Place{"cancel_button", "Abbrechen", {489, 95, 105, 25}}}) {
    auto* button = prompt.findChild<QPushButton*>(p.name);
    QCOMPARE(button->text(), QString::fromUtf8(p.text));
    QCOMPARE(button->geometry(), p.geometry);
  }
  // This goes with the Enter row above, which expects Skip.
  QVERIFY(prompt.findChild<QPushButton*>("skip_button")->isDefault());
  auto* memo = prompt.findChild<QPlainTextEdit*>("message_text");
  QCOMPARE(memo->geometry(), QRect(8, 8, 586, 65));
  QVERIFY(memo->isReadOnly());
  // Without wrapping, a long path stays on one line and the message keeps its own line breaks.
  QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
}

// Enter confirms here, unlike in the overwrite prompt, where it skips.
void WindowsTest::addFolderWindowConfirmsOnlyWithOk_data() {
  QTest::addColumn<QString>("way");
  QTest::addColumn<bool>("confirmed");
  QTest::newRow("OK") << "OK" << true;
  QTest::newRow("Enter") << "Enter" << true;
  QTest::newRow("Abbrechen") << "Abbrechen" << false;
  QTest::newRow("Escape") << "Escape" << false;
  QTest::newRow("close box") << "close box" << false;
}

void WindowsTest::addFolderWindowConfirmsOnlyWithOk() {
  QFETCH(QString, way);
  QFETCH(bool, confirmed);
  AddFolderWindow window;
  QString label, shown;
  ModalScript script;
  // The text is changed before the window closes, so "/daten/fmc" must come back as
  // "/daten/fmc/neu" on each row, a cancelled one included.
  const auto type_and_close = [&](QWidget* w) {
    label = w->findChild<QLabel*>("folder_label")->text();
    auto* edit = w->findChild<QLineEdit*>("folder_edit");
    shown = edit->text();
    edit->setText(shown + "/neu");
    CloseBy(w, way);
  };
  // Twice: a confirmation from the first showing must not carry over to the second.
  script.Then([&](QWidget* w) { ClickLater(w, "OK"); }).Then(type_and_close);
  QVERIFY(window.Run("/daten").confirmed);
  const AddFolderResult result = window.Run("/daten/fmc");
  QVERIFY(script.Done());
  QCOMPARE(label, QStringLiteral("Alle FMC-Dateien  dieses Ordners und aller Unterordner  zur "
                                 "Tabelle hinzufügen ( C:\\FMC\\ ) :"));
  // The second showing must start from its own argument and not from the "/daten" of the first.
  QCOMPARE(shown, QStringLiteral("/daten/fmc"));
  QCOMPARE(result.confirmed, confirmed);
  QCOMPARE(QString::fromStdString(result.text), QStringLiteral("/daten/fmc/neu"));
}

void WindowsTest::optionsWindowOffersOnlyItsButtons() {
  OptionsWindow window;
  const auto* group1 = window.findChild<QGroupBox*>("source_data_group");
  const auto* group2 = window.findChild<QGroupBox*>("colours_group");
  QCOMPARE(group1->title(), QStringLiteral("Quelldaten"));
  QVERIFY(!group1->isEnabled());
  QCOMPARE(group2->title(), QStringLiteral("Farben (Vordergrund)"));
  QVERIFY(!group2->isEnabled());
  // The window has not been shown yet, so isVisible() would be false for every child. isHidden()
  // is true only because this group was hidden explicitly.
  QVERIFY(group2->isHidden());
  QVERIFY(window.findChild<QRadioButton*>("source_windows_item_0")->isChecked());
  QCOMPARE(window.findChild<QRadioButton*>("source_windows_item_0")->text(),
           QStringLiteral("aus allen Fenstern  übersetzen"));
  QVERIFY(window.findChild<QRadioButton*>("source_elements_item_1")->isChecked());
  QCOMPARE(window.findChild<QRadioButton*>("source_elements_item_1")->text(),
           QStringLiteral("CAD-Elemente übersetzen"));
  QVERIFY(window.findChild<QCheckBox*>("keep_layers_box")->isChecked());
  QVERIFY(window.findChild<QCheckBox*>("generate_colours_box")->isChecked());
  QVERIFY(!window.findChild<QLineEdit*>("cam_colour_edit")->isEnabled());
  // The base colour of the palette is the background of a line edit, so the disabled edit serves
  // as a colour sample, here cyan.
  QCOMPARE(window.findChild<QLineEdit*>("cam_colour_edit")->palette().color(QPalette::Base),
           QColor(0, 255, 255));

  ModalScript script;
  // One step for each Run below: the first confirms with OK, the second leaves with Escape. The
  // outcome is read through Confirmed() and not from Run.
  script.Then([&](QWidget* w) { ClickLater(w, "OK"); }).Then([&](QWidget* w) {
    CloseBy(w, "Escape");
  });
  window.Run();
  QVERIFY(window.Confirmed());
  // Showing the window again clears the flag.
  window.Run();
  QVERIFY(script.Done());
  QVERIFY(!window.Confirmed());
}

void WindowsTest::helpWindowReplacesItsText() {
  HelpWindow window;
  QStringList texts;
  ModalScript script;
  script
      .Then([&](QWidget* w) {
        texts << w->findChild<QPlainTextEdit*>("help_text")->toPlainText();
        ClickLater(w, "OK");
      })
      .Then([&](QWidget* w) {
        texts << w->findChild<QPlainTextEdit*>("help_text")->toPlainText();
        CloseBy(w, "Escape");
      });
  window.Run("\r\neins\r\n");
  window.Run("zwei\r\n\r\n");
  QVERIFY(script.Done());
  // The second text replaces the first and is not appended to it. Empty lines at the beginning and
  // the end are kept: "\r\neins\r\n" reads back as "\neins\n".
  QCOMPARE(texts, QStringList({"\neins\n", "zwei\n\n"}));
  QVERIFY(window.findChild<QPlainTextEdit*>("help_text")->isReadOnly());
  QCOMPARE(window.findChild<QWidget*>("button_strip")->height(), 39);
  auto* ok = window.findChild<QPushButton*>("ok_button");
  QCOMPARE(ok->size(), QSize(75, 25));
  // Whole numbers round the same way on both sides: in a window 559 wide, a button of 75 starts at
  // 242, its centre is 242 + 37 = 279, and 559 / 2 is 279 as well.
  QCOMPARE(ok->geometry().center().x(), window.width() / 2);
}

// The input holds pairs of description and patterns, all separated by "|", and each pair becomes
// one Qt filter. A description that already ends with its own patterns in parentheses does not get
// them a second time.
void WindowsTest::fileDialogFilters_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QStringList>("qt");
  QTest::newRow("FMC files") << "FMC-Dateien (*.fmc)|*.fmc|Alle Dateiformate (*.*)|*.*"
                             << QStringList({"FMC-Dateien (*.fmc)", "Alle Dateiformate (*.*)"});
  // Qt reads the patterns from the closing parenthesis at the very end.
  QTest::newRow("trailing blank") << "KRV-Dateien (*.krv) |*.krv"
                                  << QStringList({"KRV-Dateien (*.krv)"});
  // Qt takes the patterns from the text itself, so they are added when the description lacks them.
  QTest::newRow("description without patterns") << "Texte|*.txt" << QStringList({"Texte (*.txt)"});
  // Semicolons between patterns become blanks, the separator that Qt expects.
  QTest::newRow("several patterns")
      << "Zeichnungen|*.fmc;*.dxf" << QStringList({"Zeichnungen (*.fmc *.dxf)"});
  // The parentheses in the text name other patterns than the pair does, so the real ones are added
  // behind them, where Qt reads them.
  QTest::newRow("other patterns in the text")
      << "Alt (*.x)|*.y" << QStringList({"Alt (*.x) (*.y)"});
}

void WindowsTest::fileDialogFilters() {
  QFETCH(QString, filter);
  QFETCH(QStringList, qt);
  QCOMPARE(QtNameFilters(ToBytes(filter)), qt);
}

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
