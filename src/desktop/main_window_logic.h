#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "desktop/job_table.h"
#include "desktop/run_progress.h"
#include "desktop/window_layer.h"
#include "persistence/settings_record.h"
#include "platform/program_files.h"

namespace korvane {

class Clock;
class ConversionEngine;
class FileSystem;
class RunLog;
struct OutsidePaths;

// The keys that the key handler acts on, with their Windows virtual-key codes.
enum class Key : int {
  None = 0,
  Return = 13,
  Escape = 27,
  Space = 32,
  Insert = 45,
  Delete = 46,
};

// Everything the main window does, without widgets: start-up, busy state and closing, the job
// table and its commands, adding sources, the batch run, job lists and settings. A GUI calls
// the handlers from its menus, keys and events and shows the state through the WindowLayer.
// All handlers run on one thread; long loops let window events run nested through
// WindowLayer::ProcessEvents, and Busy guards against re-entry.
class MainWindowLogic {
 public:
  MainWindowLogic(WindowLayer& window, FileSystem& fs, Clock& clock, ConversionEngine& engine);
  MainWindowLogic(const MainWindowLogic&) = delete;
  MainWindowLogic& operator=(const MainWindowLogic&) = delete;

  // Start and end.
  // args: the command-line arguments after the program name.
  void OnCreate(const std::vector<std::string>& args, const std::string& program_path);
  void OnFirstShow();
  // Opens the job list and adds the FMC files and folders that the command line named; run
  // once, when the window has been shown, so that a long folder scan can be followed and
  // stopped.
  void OpenStartPaths();
  // Whether the window may close now: never while busy, and only after the user agreed to
  // lose unsaved changes.
  bool CanClose();
  void Quit();

  // Busy state.
  void SetBusy();
  void SetIdle();
  void Stop();
  // True when the job table may be discarded; asks only when it holds unsaved changes.
  bool ConfirmDiscard();

  // Batch run.
  void RunBatch();

  // Job list file.
  void NewJobList();
  void OpenJobList();
  void Save();
  void SaveAs();
  void WriteJobList();
  void ClearList();

  // Job table.
  void MarkAllUnprocessed();
  void RemoveAllMarks();
  void DeleteProcessedRows();
  void DeleteRow(int row);
  // The shift state does not matter.
  void KeyDown(Key key);
  void CellSelected(int col, int row, bool& can_select);

  // Adding sources.
  void AddFiles();
  void AddFolderTree();
  void ScanFolder(const std::string& folder);
  void AddJob(const std::string& source);
  // Files and folders dropped on the job table: FMC files as "Add" adds them, folders walked
  // as the add-folder command walks them, everything else counted in the messages pane.
  // Refused while busy.
  void DropPaths(const std::vector<std::string>& paths);
  // Whether a drop would be taken now; the view tells the user before the drop.
  bool AcceptsDrops() const { return !busy_; }

  // The preview of a job row's target (double-click or Enter); not while busy.
  void PreviewRow(int row);

  // Settings and the auxiliary windows.
  void EditFolderSettings();
  void SaveSettings();
  void ShowShortDescription();
  void ShowInfo();
  void ShowOptions();
  void OpenMail();
  void OpenHomePage();

  // State shown by the view.
  const JobTable& Table() const { return table_; }
  bool Busy() const { return busy_; }
  bool Modified() const { return modified_; }
  bool ScanRunning() const { return scan_running_; }
  bool AnyMarked() const { return any_marked_; }
  const std::string& ListFileName() const { return list_file_name_; }
  const std::string& LogFileName() const { return log_file_name_; }
  const std::string& SettingsFileName() const { return settings_file_name_; }
  const SettingsRecord& Settings() const { return settings_; }

  // The folder the add-folder window offers on first use (POSIX); read from the environment
  // at construction.
  void SetHomeFolder(std::string folder) { home_folder_ = std::move(folder); }
  // The per-user folders an installed program keeps its settings and log in; read from the
  // environment at construction, used by OnCreate.
  void SetUserFolders(UserFolders folders) { user_folders_ = std::move(folders); }
  // The folder that relative paths on the command line start from; empty leaves them relative.
  void SetWorkingFolder(std::string folder) { working_folder_ = std::move(folder); }
  // The monotonic clock (milliseconds) that times the estimate of the time left.
  void SetMonotonicClock(std::function<std::int64_t()> clock) { monotonic_ms_ = std::move(clock); }

 private:
  RunLog Log();
  void ConvertRow(int row, bool& overwrite_all, RunLog& log);
  void ToggleStatusColumn(int col, int row);
  bool LoadJobListFrom(const std::string& path);
  void AddOutsideSources(const OutsidePaths& sorted, int ignored);
  void BeginProgress(int total);
  void StepProgress();
  void EndProgress();

  WindowLayer& window_;
  FileSystem& fs_;
  Clock& clock_;
  ConversionEngine& engine_;

  JobTable table_;
  bool any_marked_ = false;
  bool modified_ = false;
  std::string list_file_name_;
  std::string log_file_name_;
  std::string settings_file_name_;
  // Created before the settings are written or the log is begun; empty beside the program.
  std::string settings_folder_;
  std::string log_folder_;
  std::string program_path_;
  bool scan_running_ = false;
  bool busy_ = false;
  SettingsRecord settings_ = DefaultSettings();
  std::string home_folder_;
  UserFolders user_folders_;
  std::string working_folder_;
  std::vector<std::string> start_paths_;
  std::function<std::int64_t()> monotonic_ms_;
  RunProgress progress_;
};

}  // namespace korvane
