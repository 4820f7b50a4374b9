#pragma once

#include <string>
#include <vector>

#include "platform/text_lines.h"

namespace korvane {

// The menu items of the main window, by component name. Separators are listed so that a view
// can map every item of the menu bar, although the logic never touches them.
enum class MenuItem {
  Start1,
  Stop1,
  Liste1,
  Neu1,
  ffnen1,
  Speichern1,
  Speichernunter1,
  N2,
  Beenden1,
  Editieren1,
  Allezurcksetzen1,
  AlleMarkierungenentfernen1,
  N3,
  AbgearbeiteteEintrgelschen1,
  N1,
  LCCDateihinzufgen1,
  test1,
  Einstellungen1,
  DXF1,
  DXFDateinerzeugen1,
  ErstelleGeradenundKreisbgenevtloffeneKonturen1,
  Erstelle2DPolylinien1,
  Ordnereinstellungen,
  Optionen1,
  Hilfe1,
  Kurzbeschreibung1,
  Info1,
};

// The controls of the main window whose visibility the logic switches.
enum class Control { Image1, Image2, Image3, Panel4 };

// Button pairs of the confirmation box (title "Bestätigen").
enum class ConfirmButtons {
  OkAbbrechen,  // "OK" / "Abbrechen"
  JaNein,       // "&Ja" / "&Nein"
};

// The four answers of the overwrite prompt TForm5.
enum class OverwriteAnswer {
  Ueberschreiben,      // "Überschreiben"
  AlleUeberschreiben,  // "Alle überschreiben"
  Ueberspringen,       // "Überspringen"
  Abbrechen,           // "Abbrechen"
};

// Which of the main window's file dialogs is shown; a view may keep a folder per dialog.
enum class FileDialogId { OpenDialog1, OpenDialog2, SaveDialog1 };

struct FileDialogRequest {
  FileDialogId dialog = FileDialogId::OpenDialog1;
  // Pairs of description and pattern, joined by "|": "Text (*.x)|*.x|Other|*.*".
  std::string filter;
  // Appended (with a dot) to a typed name without extension; no dot here.
  std::string default_extension;
  bool multi_select = false;
};

// Result of the add-folder window TForm4.
struct AddFolderResult {
  bool confirmed = false;  // closed with "OK"
  std::string text;        // Edit1 as the user left it
};

// The values shown in and returned by the folder settings window TFormOrdner.
struct FolderSettingsValues {
  std::string quelle;  // LabeledEditQuelle
  std::string ziel;    // LabeledEditZiel
  int mode_index = 0;  // selected item of RadioGroupZielordner, 0..2; -1 for none
};

struct FolderSettingsResult {
  bool confirmed = false;  // closed with "Speichern"
  FolderSettingsValues values;
};

// The texts of the info window's labels, filled once when the main window is first shown.
struct InfoLabelTexts {
  std::string version;  // LabelVersion
  std::string datum;    // LabelDatum
  std::string autor;    // LabelAutor
  std::string mail;     // LabelAutorEMail
  std::string home;     // LabelAutorHome
};

// The cell selection of the job grid: its top row and its left column.
struct GridSelection {
  int top = 0;
  int left = 0;
};

// What the main window logic needs from the windows. A GUI implements it with widgets; tests
// implement it with a script. Texts are bytes as the program holds them (UTF-8 in this
// program's own literals); CR LF inside a text starts a new line. Every Show... call is modal:
// it returns once the window is closed.
class WindowLayer {
 public:
  virtual ~WindowLayer() = default;

  // Main window.
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetMenuItemEnabled(MenuItem item, bool enabled) = 0;
  virtual void SetControlVisible(Control control, bool visible) = 0;
  // Puts the "Stop" picture where the "Add" picture is, so the two take turns at one place.
  virtual void MoveStopPictureToAddPicture() = 0;
  // Asks the main window to close; the window then runs the logic's FormCloseQuery and
  // closes only when that allows it.
  virtual void RequestClose() = 0;

  // Messages pane Memo2: replace the whole content, or append a text at its end.
  virtual void SetMessages(const std::string& text) = 0;
  virtual void AppendMessages(const std::string& text) = 0;
  // Debug panes: Memo1 shows the source lines, Memo3 the lines of the current command block.
  virtual void ShowDebugLines(const TextLines& source_lines, const LineRange& command_lines) = 0;

  // Job grid StringGrid1, a view of the logic's JobTable.
  // The table's cells or row count changed; the view re-reads them.
  virtual void TableChanged() = 0;
  // Selects all six cells of the row, current cell in column 5, without running the
  // cell-selection handler.
  virtual void SelectRow(int row) = 0;
  virtual GridSelection Selection() const = 0;

  // Questions and messages.
  // Confirmation box titled "Bestätigen"; true for the first button ("OK" or "&Ja").
  // Dismissing the box counts as the second button.
  virtual bool Confirm(const std::string& text, ConfirmButtons buttons) = 0;
  // Plain message box with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // TForm5 with the given Memo1 text; it closes only with one of its four answers.
  virtual OverwriteAnswer ShowOverwritePrompt(const std::string& memo_text) = 0;

  // File dialogs. An empty result means the user cancelled.
  virtual std::vector<std::string> ShowOpenDialog(const FileDialogRequest& request) = 0;
  virtual std::string ShowSaveDialog(const FileDialogRequest& request) = 0;

  // Modal windows.
  // TForm4 with Edit1 set to initial_text.
  virtual AddFolderResult ShowAddFolderWindow(const std::string& initial_text) = 0;
  // TFormOrdner with its edits and radio group set from initial. The window uses
  // FolderEditsEnabled and FolderSettingsHelpText (folder_settings_rules.h) for its
  // enabling rule and its "Hilfe" button.
  virtual FolderSettingsResult ShowFolderSettingsWindow(const FolderSettingsValues& initial) = 0;
  // TForm2 with Memo1 replaced by text.
  virtual void ShowHelpWindow(const std::string& text) = 0;
  virtual void FillInfoLabels(const InfoLabelTexts& labels) = 0;
  virtual void ShowInfoWindow() = 0;
  virtual void ShowOptionsWindow() = 0;

  // Hands a mailto: or web address to the desktop; the outcome is not examined.
  virtual void OpenUrl(const std::string& url) = 0;

  // Lets pending window events run; handlers of the logic may run nested inside this call.
  virtual void ProcessEvents() = 0;
};

}  // namespace korvane
