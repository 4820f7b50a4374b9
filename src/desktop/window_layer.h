#pragma once

#include <string>
#include <vector>

#include "jobs/overwrite_answer.h"
#include "platform/text_lines.h"

namespace korvane {

// The items of the main window's menu bar, in menu order. Separators are listed so that a view
// can map every item, although the logic never touches them.
enum class MenuItem {
  Start,
  Stop,
  ListMenu,
  NewList,
  OpenList,
  SaveList,
  SaveListAs,
  ListSeparator,
  Quit,
  EditMenu,
  MarkAllUnprocessed,
  RemoveAllMarks,
  MarksSeparator,
  DeleteProcessed,
  AddItemsSeparator,
  AddFiles,
  AddFolderTree,
  SettingsMenu,
  DxfMenu,  // hidden, like its three items, which nothing reads
  DxfCreate,
  DxfLinesAndArcs,
  DxfPolylines,
  FolderSettings,
  Options,  // hidden
  HelpMenu,
  ShortDescription,
  Info,
};

// The controls of the main window whose visibility the logic switches: the three toolbar
// pictures and the two debug panes (source lines and current command block).
enum class Control { AddPicture, ConvertPicture, StopPicture, DebugPanes };

// Button pairs of the confirmation box (title "Bestätigen").
enum class ConfirmButtons {
  OkCancel,  // "OK" / "Abbrechen"
  YesNo,     // "&Ja" / "&Nein"
};

// Which of the main window's file dialogs is shown; a view may keep a folder per dialog.
enum class FileDialogId { AddFiles, OpenJobList, SaveJobList };

struct FileDialogRequest {
  FileDialogId dialog = FileDialogId::AddFiles;
  // Pairs of description and pattern, joined by "|": "Text (*.x)|*.x|Other|*.*".
  std::string filter;
  // Appended (with a dot) to a typed name without extension; no dot here.
  std::string default_extension;
  bool multi_select = false;
};

// Result of the add-folder window.
struct AddFolderResult {
  bool confirmed = false;  // closed with "OK"
  std::string text;        // the folder text as the user left it
};

// The values shown in and returned by the folder settings window.
struct FolderSettingsValues {
  std::string source_folder;
  std::string target_folder;
  int mode_index = 0;  // selected target-mode item, 0..2; -1 for none
};

struct FolderSettingsResult {
  bool confirmed = false;  // closed with "Speichern"
  FolderSettingsValues values;
};

// The texts of the info window's labels, filled once when the main window is first shown.
struct InfoLabelTexts {
  std::string version;
  std::string date;
  std::string author;
  std::string mail;  // a link to the maker's mail address
  std::string home;  // a link to the maker's home page
};

// The cell selection of the job grid: its top row and its left column.
struct GridSelection {
  int top = 0;
  int left = 0;
};

// The progress of a long operation as the button panel shows it beside "Stop".
struct ProgressView {
  int done = 0;
  int total = 0;          // 0 while the end is not known (a folder scan), or for nothing to do
  std::string counter;    // "37 / 120"
  std::string time_left;  // empty until an estimate exists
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
  // Asks the main window to close; the window then asks the logic's CanClose and
  // closes only when that allows it.
  virtual void RequestClose() = 0;

  // Messages pane: replace the whole content, or append a text at its end.
  virtual void SetMessages(const std::string& text) = 0;
  virtual void AppendMessages(const std::string& text) = 0;
  // Debug panes: one shows the source lines, the other the lines of the current command block.
  virtual void ShowDebugLines(const TextLines& source_lines, const LineRange& command_lines) = 0;
  // Progress bar, counter and time left of a batch run or folder scan; HideProgress when it ends.
  virtual void ShowProgress(const ProgressView& progress) = 0;
  virtual void HideProgress() = 0;

  // Job grid, a view of the logic's JobTable.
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
  // The overwrite prompt showing the given text; it closes only with one of its four answers.
  virtual OverwriteAnswer ShowOverwritePrompt(const std::string& text) = 0;

  // File dialogs. An empty result means the user cancelled.
  virtual std::vector<std::string> ShowOpenDialog(const FileDialogRequest& request) = 0;
  virtual std::string ShowSaveDialog(const FileDialogRequest& request) = 0;

  // Modal windows.
  // The add-folder window with its folder text set to initial_text.
  virtual AddFolderResult ShowAddFolderWindow(const std::string& initial_text) = 0;
  // The folder settings window with its folder edits and mode items set from initial. The window
  // uses FolderEditsEnabled and FolderSettingsHelpText (folder_settings_rules.h) for its enabling
  // rule and its "Hilfe" button.
  virtual FolderSettingsResult ShowFolderSettingsWindow(const FolderSettingsValues& initial) = 0;
  // The help window, its whole text replaced by text.
  virtual void ShowHelpWindow(const std::string& text) = 0;
  virtual void FillInfoLabels(const InfoLabelTexts& labels) = 0;
  virtual void ShowInfoWindow() = 0;
  virtual void ShowOptionsWindow() = 0;
  // The preview of a DXF file in its own window. Not modal: it returns at once, and the
  // preview stays open beside the main window.
  virtual void OpenPreview(const std::string& dxf_path) = 0;

  // Hands a mailto: or web address to the desktop; the outcome is not examined.
  virtual void OpenUrl(const std::string& url) = 0;

  // Lets pending window events run; handlers of the logic may run nested inside this call.
  virtual void ProcessEvents() = 0;
};

}  // namespace korvane
