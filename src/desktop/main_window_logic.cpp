/*
 * Does the main window's work without widgets: handlers change the job table, the settings and a
 * few flags, then tell the window layer what to show. OnCreate has to run before handlers that log
 * or save settings, since it sets the file names they use. Sources from dialogs, drops or the
 * command line become rows through AddJob, while a loaded job list brings finished rows. A batch
 * run passes marked rows to the engine and carries each outcome into the row, the log and the
 * messages pane. Long loops set busy_ and let events run nested, so Stop can end them through
 * flags.
 */
#include "main_window_logic.h"

#include <cstdlib>
#include <utility>

#include "conversion/conversion_engine.h"
#include "desktop/add_folder_rules.h"
#include "desktop/folder_settings_rules.h"
#include "desktop/outside_paths.h"
#include "desktop/program_info.h"
#include "desktop/short_description.h"
#include "jobs/folder_walk.h"
#include "jobs/job_outcome.h"
#include "persistence/job_list_file.h"
#include "persistence/run_log.h"
#include "persistence/target_path.h"
#include "platform/coarse_clock.h"
#include "platform/date_time.h"
#include "platform/file_system.h"
#include "platform/path_style.h"
#include "platform/program_files.h"

namespace korvane {
namespace {

constexpr const char* kFmcDialogFilter = "FMC-Dateien (*.fmc)|*.fmc|Alle Dateiformate (*.*)|*.*";
constexpr const char* kFmcDefaultExtension = "fmc";
// The total of a progress whose end is not known.
constexpr int kScanProgress = -1;
constexpr const char* kNoMarkedRowsText =
    "Es wurden keine abzuarbeitenden (markierten) Dateien gefunden !\r\n";
constexpr const char* kNotRegularSourceText =
    " Die Quelldatei ist keine gewöhnliche Datei (FIFO, Socket oder Gerät) und wurde nicht "
    "gelesen!\r\n";

// getenv returns null for an unset variable, and a std::string must not be built from null, so an
// unset HOME becomes an empty text.
std::string HomeFolderFromEnvironment() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? home : "";
}

}  // namespace

MainWindowLogic::MainWindowLogic(WindowLayer& window, FileSystem& fs, Clock& clock,
                                 ConversionEngine& engine)
    : window_(window), fs_(fs), clock_(clock), engine_(engine),
      home_folder_(HomeFolderFromEnvironment()), user_folders_(UserFoldersFromEnvironment()),
      monotonic_ms_(CoarseMonotonicMilliseconds) {
  // The lambda captures this, so it may be called only while this object lives. Window events
  // handled through it can reach Stop, which sets engine_.StopRequested.
  engine_.ProcessEvents = [this] { window_.ProcessEvents(); };
}

// Builds a new RunLog from the current log_file_name_ at each call, so the name must be set first.
RunLog MainWindowLogic::Log() { return RunLog(fs_, clock_, log_file_name_); }

// ---------------------------------------------------------------- start and end

void MainWindowLogic::OnCreate(const std::vector<std::string>& args,
                               const std::string& program_path) {
  window_.SetCaption(kMainWindowCaption);
  StartArguments start = ParseStartArguments(args);
  engine_.DebugMode = start.debug;
  start_paths_ = std::move(start.paths);
  engine_.GeneratorComment = GeneratorCommentText();
  engine_.SecondComment = kSecondCommentText;
  SetIdle();
  list_file_name_.clear();
  program_path_ = program_path;
  // The layout is settled first because the file names depend on it, and those must be known
  // before the settings are read and the log is begun below. SetUserFolders has an effect only
  // before this point.
  const ProgramLayout layout = DetectProgramLayout(fs_, program_path, user_folders_);
  ProgramFiles files = LocateProgramFiles(program_path, layout, user_folders_, fs_.Style());
  log_file_name_ = std::move(files.log_file);
  settings_file_name_ = std::move(files.settings_file);
  settings_folder_ = std::move(files.settings_folder);
  log_folder_ = std::move(files.log_folder);
  ReadSettings(fs_, settings_file_name_, settings_);
  // A folder that cannot be made leaves the log unwritten, silently, like any failed log.
  if (!log_folder_.empty()) fs_.CreateFolders(log_folder_);
  Log().StartRunLog(program_path_);
}

void MainWindowLogic::OnFirstShow() {
  window_.FillInfoLabels({kInfoVersionText, kInfoDateText, std::string("Autor: ") + AuthorName,
                          MailAddress, HomePageAddress});
  window_.SetControlVisible(Control::DebugPanes, engine_.DebugMode);
  window_.MoveStopPictureToAddPicture();
  // The view catches up with the table once it is shown (the grid takes its first current cell
  // then, without running the cell-selection handler).
  window_.TableChanged();
}

void MainWindowLogic::OpenStartPaths() {
  if (busy_ || start_paths_.empty()) return;
  std::vector<std::string> paths;
  // std::exchange empties start_paths_ before anything is opened, so a second call, even one
  // nested in a folder scan, finds nothing to do.
  for (const std::string& path : std::exchange(start_paths_, {})) {
    paths.push_back(AbsolutePathFrom(working_folder_, path, fs_.Style()));
  }
  const OutsidePaths sorted = SortOutsidePaths(fs_, paths, true);
  int ignored = sorted.ignored;
  // One table at a time: the first job list is the table the other sources join.
  if (!sorted.job_lists.empty()) {
    LoadJobListFrom(sorted.job_lists.front());
    // Further job lists are only counted: with 3 lists named, the first is loaded and 2 are added
    // to the ignored paths.
    ignored += static_cast<int>(sorted.job_lists.size()) - 1;
  }
  AddOutsideSources(sorted, ignored);
}

// While busy the answer is no without a question; only an idle window gets as far as
// ConfirmDiscard.
bool MainWindowLogic::CanClose() { return !busy_ && ConfirmDiscard(); }

void MainWindowLogic::Quit() {
  SaveSettings();
  window_.RequestClose();
}

// ---------------------------------------------------------------- busy state

void MainWindowLogic::SetBusy() {
  // Handlers such as RunBatch, AddFiles and DropPaths test this flag and return at once. SetIdle
  // mirrors each step taken here, so a control added to one needs its counterpart in the other.
  busy_ = true;
  for (MenuItem item :
       {MenuItem::ListMenu, MenuItem::EditMenu, MenuItem::SettingsMenu, MenuItem::Start}) {
    window_.SetMenuItemEnabled(item, false);
  }
  window_.SetControlVisible(Control::AddPicture, false);
  window_.SetControlVisible(Control::ConvertPicture, false);
  window_.SetControlVisible(Control::StopPicture, true);
  window_.SetMenuItemEnabled(MenuItem::Stop, true);
}

void MainWindowLogic::SetIdle() {
  busy_ = false;
  for (MenuItem item :
       {MenuItem::ListMenu, MenuItem::EditMenu, MenuItem::SettingsMenu, MenuItem::Start}) {
    window_.SetMenuItemEnabled(item, true);
  }
  window_.SetControlVisible(Control::AddPicture, true);
  window_.SetControlVisible(Control::ConvertPicture, true);
  window_.SetControlVisible(Control::StopPicture, false);
  window_.SetMenuItemEnabled(MenuItem::Stop, false);
}

void MainWindowLogic::Stop() {
  // Both flags are set because either a scan or a batch run may be going on: ScanFolder hands the
  // first to its walk, and RunBatch tests the second before each row. Each run sets its own flag
  // anew when it starts, so a Stop while idle leaves nothing behind.
  scan_running_ = false;
  engine_.StopRequested = true;
}

bool MainWindowLogic::ConfirmDiscard() {
  if (!modified_) return true;
  if (!window_.Confirm("Die aktuelle Tabelle wurde noch nicht gespeichert!\r\nTrotzdem fortfahren?",
                       ConfirmButtons::OkCancel)) {
    return false;
  }
  // Agreeing clears the flag, so asking again does not repeat the question. The table itself is
  // left for the caller to clear.
  modified_ = false;
  return true;
}

// ---------------------------------------------------------------- batch run

void MainWindowLogic::RunBatch() {
  if (busy_) return;
  engine_.StopRequested = false;
  any_marked_ = false;
  window_.SetMessages("");
  SetBusy();
  // Counted ahead of the loop because the progress needs its total at the start: with 5 rows of
  // which 3 are marked, it begins with 3 and steps 3 times unless stopped.
  int marked_rows = 0;
  for (const JobRow& job : table_.Jobs()) {
    if (job.marked) ++marked_rows;
  }
  BeginProgress(marked_rows);
  RunLog log = Log();
  log.KeepOpen();
  // Lives outside the loop and goes to each row by reference, so an answer given for one row can
  // hold for the rows after it.
  bool overwrite_all = false;
  // The stop flag is read before each row, so after a stop the remaining rows keep their marks and
  // status and a later run can take them up.
  for (int row = 1; row <= table_.JobCount() && !engine_.StopRequested; ++row) {
    if (!table_.Job(row).marked) continue;
    any_marked_ = true;
    modified_ = true;
    ConvertRow(row, overwrite_all, log);
    StepProgress();
  }
  if (!any_marked_) window_.AppendMessages(kNoMarkedRowsText);
  EndProgress();
  SetIdle();
}

// One marked row: the existence check with its question, the conversion, then the row's
// status cells, its log entry and its line in the messages pane, in that order.
void MainWindowLogic::ConvertRow(int row, bool& overwrite_all, RunLog& log) {
  window_.SelectRow(row);
  const ConversionRequest job{table_.Job(row).source, table_.Job(row).target};

  // The question goes in as a callback, so ConvertBatchJob decides whether it is asked at all. The
  // lambda refers to job, which lives until this method ends.
  const BatchJobOutcome outcome = ConvertBatchJob(engine_, job, overwrite_all, [&] {
    return window_.ShowOverwritePrompt("Die Datei\r\n" + job.target + "\r\nexistiert bereits !");
  });
  const ConversionResult& result = outcome.result;
  if (outcome.converted && engine_.DebugMode) {
    window_.ShowDebugLines(result.source_lines, result.CommandLines());
  }

  // Fetched only after the conversion: a reference into the table's vector would dangle if the
  // vector grew while events ran.
  JobRow& job_row = table_.Job(row);
  // Has to come before the log entry, which takes the row's mark and status as they stand after
  // the outcome.
  ApplyJobOutcome(job_row, result.code);
  window_.TableChanged();

  const std::string status_text = StatusText(job, result);
  log.LogJobEntry(row, job_row.marked, job_row.status, list_file_name_, status_text);
  // The result text of 50 does not tell a FIFO, socket or device from a missing file.
  const std::string reason = result.source_not_regular ? kNotRegularSourceText : "";
  window_.AppendMessages("Zeile:   " + std::to_string(row) + ":" + status_text + reason + "\r\n");
}

// ---------------------------------------------------------------- job list file

void MainWindowLogic::NewJobList() {
  if (!ConfirmDiscard()) return;
  ClearList();
}

void MainWindowLogic::OpenJobList() {
  if (!ConfirmDiscard()) return;
  // LoadJobListFrom appends to the table, so the old rows must be gone before it runs.
  ClearList();
  const std::vector<std::string> chosen = window_.ShowOpenDialog(
      {FileDialogId::OpenJobList, kJobListDialogFilter, kJobListDefaultExtension, false});
  if (chosen.empty()) return;
  LoadJobListFrom(chosen.front());
}

// Into an empty table; a list that does not load leaves the table empty and no list file named.
bool MainWindowLogic::LoadJobListFrom(const std::string& path) {
  // The name is set before the load and taken back by ClearList if the load fails; the error text
  // is built before that, while the name is still there.
  list_file_name_ = path;
  // Rows are collected apart from the table, so a list that fails halfway adds none of its jobs.
  std::vector<JobRow> rows;
  const int code = LoadJobList(fs_, list_file_name_, rows);
  if (code != kJobListOk) {
    window_.ShowMessage(JobListLoadErrorText(list_file_name_, code));
    ClearList();
    return false;
  }
  // Append keeps the mark, status and target that the list holds, where AddJob would mark the row
  // and derive a new target.
  for (JobRow& row : rows) table_.Append(std::move(row));
  window_.TableChanged();
  return true;
}

void MainWindowLogic::Save() {
  if (list_file_name_.empty()) {
    SaveAs();
    return;
  }
  WriteJobList();
}

void MainWindowLogic::SaveAs() {
  const std::string chosen = window_.ShowSaveDialog(
      {FileDialogId::SaveJobList, kJobListDialogFilter, kJobListDefaultExtension, false});
  if (chosen.empty()) return;
  // From here on Save writes to this file without asking, even if the write below fails.
  list_file_name_ = chosen;
  WriteJobList();
}

void MainWindowLogic::WriteJobList() {
  if (list_file_name_.empty()) return;
  const IoResult code = SaveJobList(fs_, list_file_name_, table_.Jobs());
  if (code != 0) {
    window_.ShowMessage(JobListSaveErrorText(code));
  } else {
    // Cleared only after a write that returned 0, so ConfirmDiscard still asks when saving failed.
    modified_ = false;
  }
  Log().LogListSaved(list_file_name_, code);
}

// Asks nothing: a caller whose table may hold unsaved changes goes through ConfirmDiscard first.
void MainWindowLogic::ClearList() {
  list_file_name_.clear();
  table_.Clear();
  window_.TableChanged();
}

// ---------------------------------------------------------------- job table

void MainWindowLogic::MarkAllUnprocessed() {
  for (int row = 1; row <= table_.JobCount(); ++row) {
    table_.Job(row).marked = true;
    // An open status drops both converted and failed, so the next batch run takes up each row as
    // if it were new.
    table_.Job(row).status = JobStatus::Open;
  }
  window_.TableChanged();
}

void MainWindowLogic::RemoveAllMarks() {
  for (int row = 1; row <= table_.JobCount(); ++row) {
    table_.Job(row).marked = false;
    table_.Job(row).status = JobStatus::Open;
  }
  window_.TableChanged();
}

void MainWindowLogic::DeleteProcessedRows() {
  // From the bottom up, so the rows still to be visited keep their indices.
  for (int row = table_.JobCount(); row >= 1; --row) {
    // With rows 2 and 3 converted, deleting 3 first leaves 2 in its place; going downwards,
    // deleting 2 would turn 3 into 2 and the loop would pass it by.
    if (IsConverted(table_.Job(row).status)) DeleteRow(row);
  }
  window_.TableChanged();
}

void MainWindowLogic::DeleteRow(int row) {
  if (!table_.IsJob(row)) return;
  // Set after the range test, so a row that does not exist counts as no change. The repaint is
  // left to the callers, which lets DeleteProcessedRows do it once for many rows.
  modified_ = true;
  table_.Delete(row);
}

// Space on one of the three status columns flips what that column shows.
void MainWindowLogic::ToggleStatusColumn(int col, int row) {
  // The caller must have checked the row, since at() throws for a number without a job.
  JobRow& job = table_.Job(row);
  // Both parts are read first because MakeJobStatus builds the status from the pair: flipping the
  // error column of a row that is only converted passes (true, true) and so keeps the converted
  // part.
  const bool converted = IsConverted(job.status);
  const bool failed = IsFailed(job.status);
  switch (col) {
    case kColMarked:
      job.marked = !job.marked;
      break;
    case kColProcessed:
      job.status = MakeJobStatus(!converted, failed);
      break;
    case kColError:
      job.status = MakeJobStatus(converted, !failed);
      break;
    default:
      break;
  }
}

void MainWindowLogic::KeyDown(Key key) {
  // Keys can arrive during a run because long loops let events in; then only Escape counts.
  if (busy_) {
    if (key == Key::Escape) Stop();
    return;
  }
  if (key == Key::Insert) {
    AddFiles();
  } else if (key == Key::Return) {
    PreviewRow(window_.Selection().top);
  } else if (key == Key::Space) {
    const GridSelection selection = window_.Selection();
    if (!table_.IsJob(selection.top)) return;
    modified_ = true;
    ToggleStatusColumn(selection.left, selection.top);
    window_.TableChanged();
  } else if (key == Key::Delete) {
    // Taken once, before the question, so the row named in the question is the row that is
    // deleted.
    const GridSelection selection = window_.Selection();
    if (!table_.IsJob(selection.top)) return;
    const std::string question = "Zeile " + std::to_string(selection.top) + " wirklich löschen?";
    if (!window_.Confirm(question, ConfirmButtons::YesNo)) return;
    DeleteRow(selection.top);
    window_.TableChanged();
  }
}

void MainWindowLogic::CellSelected(int /*col*/, int row, bool& can_select) {
  // Set before the range test, so a cell whose row is turned away below can be selected too.
  can_select = true;
  // The empty row below the last job shows empty paths.
  if (row < 1 || row > table_.JobCount() + 1) return;
  // With 3 jobs, row 4 is the empty row and gets a default JobRow, as Job(4) would throw; row 5
  // has already been turned away.
  const JobRow job = table_.IsJob(row) ? table_.Job(row) : JobRow{};
  std::string text =
      std::to_string(row) + ": " + std::string(FileNamePart(job.source, fs_.Style())) + "\r\n";
  text += "\r\n";
  text += job.source + "\r\n";
  text += job.target + "\r\n";
  window_.SetMessages(text);
}

// ---------------------------------------------------------------- adding sources

void MainWindowLogic::AddJob(const std::string& source) {
  // The target is derived from the settings in force now; a later change in EditFolderSettings
  // leaves rows already in the table as they are.
  table_.AddJob(source, DeriveTargetPath(settings_, source, fs_.Style()));
}

void MainWindowLogic::AddFiles() {
  if (busy_) return;
  const std::vector<std::string> chosen = window_.ShowOpenDialog(
      {FileDialogId::AddFiles, kFmcDialogFilter, kFmcDefaultExtension, true});
  if (chosen.empty()) return;
  modified_ = true;
  for (const std::string& path : chosen) AddJob(path);
  // One repaint serves the whole choice, while ScanFolder repaints for each file so that a long
  // walk can be followed.
  window_.TableChanged();
}

void MainWindowLogic::AddFolderTree() {
  const AddFolderResult result = window_.ShowAddFolderWindow(
      AddFolderInitialText(settings_.LastAddedFolder(), fs_.Style(), home_folder_));
  if (!result.confirmed) return;
  // An empty text names no folder: nothing to scan, but it is remembered like any other.
  const std::string folder = WithTrailingSeparator(result.text, fs_.Style());
  if (!folder.empty()) {
    SetBusy();
    // Must be true before ScanFolder starts, because the walk is given this flag as its sign to go
    // on.
    scan_running_ = true;
    BeginProgress(kScanProgress);
    ScanFolder(folder);
    scan_running_ = false;
    EndProgress();
    SetIdle();
  }
  // Stores the text as the window returned it, without the separator added above, and does so
  // after a stopped scan as well.
  settings_.SetLastAddedFolder(result.text);
  SaveSettings();
}

void MainWindowLogic::ScanFolder(const std::string& folder) {
  // The first callback turns a found file into a row. The second lets events in, which is where
  // Stop can clear scan_running_, and reads the flag only afterwards, so a stop is passed on in
  // the same call.
  WalkFmcFiles(
      fs_, folder,
      [this](const std::string& path) {
        AddJob(path);
        window_.TableChanged();
        StepProgress();
      },
      [this] {
        window_.ProcessEvents();
        return scan_running_;
      });
}

void MainWindowLogic::DropPaths(const std::vector<std::string>& paths) {
  if (busy_) return;
  const OutsidePaths sorted = SortOutsidePaths(fs_, paths, false);
  AddOutsideSources(sorted, sorted.ignored);
}

// FMC files are added as the file dialog adds them (which counts as a change of the table);
// folders are walked as the add-folder command walks them, busy, followed and stoppable, and a
// stop also ends the sources after the folder it met.
void MainWindowLogic::AddOutsideSources(const OutsidePaths& sorted, int ignored) {
  // The list is looked through first because one folder anywhere makes the whole addition a busy
  // scan, in which files ahead of that folder count as progress steps too.
  bool any_folder = false;
  for (const OutsidePaths::Source& source : sorted.sources) {
    if (source.is_folder) {
      any_folder = true;
    } else {
      modified_ = true;
    }
  }
  if (any_folder) {
    SetBusy();
    scan_running_ = true;
    BeginProgress(kScanProgress);
  }
  for (const OutsidePaths::Source& source : sorted.sources) {
    // The flag counts only when a folder is present: for files alone it was not set above, and
    // testing it by itself would end the loop before the first file.
    if (any_folder && !scan_running_) break;
    if (source.is_folder) {
      ScanFolder(source.path);
    } else {
      AddJob(source.path);
      if (any_folder) StepProgress();
    }
  }
  if (any_folder) {
    scan_running_ = false;
    EndProgress();
    SetIdle();
  }
  if (!sorted.sources.empty()) window_.TableChanged();
  if (ignored > 0) window_.SetMessages(IgnoredPathsText(ignored));
}

// ---------------------------------------------------------------- preview

void MainWindowLogic::PreviewRow(int row) {
  // KeyDown passes the selected row unchecked, so the empty row below the last job has to be
  // turned away here.
  if (busy_ || !table_.IsJob(row)) return;
  const std::string& target = table_.Job(row).target;
  // The same existence test as the batch run's; what the file holds is the preview's to judge.
  if (target.empty() || !fs_.CanOpenForReading(target)) {
    window_.ShowMessage("Die Zieldatei\r\n" + target + "\r\nexistiert nicht !");
    return;
  }
  window_.OpenPreview(target);
}

// ---------------------------------------------------------------- progress

// total: the rows a batch run will convert; below zero for a folder scan, whose end is not known.
void MainWindowLogic::BeginProgress(int total) {
  const std::int64_t now = monotonic_ms_();
  // A total of 0 is still a batch, one without marked rows; only a negative total such as
  // kScanProgress selects a scan.
  progress_ = total >= 0 ? RunProgress::Batch(total, now) : RunProgress::Scan(now);
  window_.ShowProgress(progress_.View(monotonic_ms_()));
}

void MainWindowLogic::StepProgress() {
  // ScanFolder can be called by itself, without SetBusy and BeginProgress; its steps then show no
  // progress.
  if (!busy_) return;
  progress_.StepDone();
  window_.ShowProgress(progress_.View(monotonic_ms_()));
}

void MainWindowLogic::EndProgress() { window_.HideProgress(); }

// ---------------------------------------------------------------- settings and windows

void MainWindowLogic::EditFolderSettings() {
  const FolderSettingsResult result =
      window_.ShowFolderSettingsWindow({settings_.SourceFolder(), settings_.TargetFolder(),
                                        RadioIndexForMode(settings_.TargetFolderMode())});
  // A cancelled window leaves the record and the settings file as they were.
  if (!result.confirmed) return;
  settings_.SetSourceFolder(result.values.source_folder);
  settings_.SetTargetFolder(result.values.target_folder);
  settings_.SetTargetFolderMode(ModeForRadioIndex(result.values.mode_index));
  SaveSettings();
}

void MainWindowLogic::SaveSettings() {
  // A missing folder makes the write fail, which reports it.
  if (!settings_folder_.empty()) fs_.CreateFolders(settings_folder_);
  // An empty file name is reported like a failed write, without trying one. The values in
  // settings_ stay in force either way.
  if (settings_file_name_.empty() || WriteSettings(fs_, settings_file_name_, settings_) != 0) {
    window_.ShowMessage(SettingsWriteErrorText(settings_file_name_));
  }
}

void MainWindowLogic::ShowShortDescription() {
  // Uses the log file name, so OnCreate must have run before.
  window_.ShowHelpWindow(ShortDescriptionText(log_file_name_));
}

void MainWindowLogic::ShowInfo() { window_.ShowInfoWindow(); }

void MainWindowLogic::ShowOptions() { window_.ShowOptionsWindow(); }

// The mailto scheme makes the bare address a URL, so OpenUrl serves for mail as well as for the
// home page.
void MainWindowLogic::OpenMail() { window_.OpenUrl(std::string("mailto:") + MailAddress); }

void MainWindowLogic::OpenHomePage() { window_.OpenUrl(HomePageAddress); }

}  // namespace korvane
