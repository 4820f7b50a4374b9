#pragma once

#include <memory>
#include <string>
#include <vector>

#include "conversion/conversion_engine.h"
#include "mainwindow/qt_window_layer.h"
#include "platform/date_time.h"
#include "platform/file_system.h"

namespace korvane {

class MainWindow;
class HelpWindow;
class OptionsWindow;
class AddFolderWindow;
class OverwritePrompt;
class InfoWindow;
class FolderSettingsWindow;

// The program's seven windows, created in their fixed order and kept for the whole run, with
// the file system, clock and conversion engine they work on. The settings file and the run
// log lie beside program_path, or in the user's folders when the program runs installed.
class ProgramWindows {
 public:
  ProgramWindows(const std::vector<std::string>& args, const std::string& program_path);
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  MainWindow& Main() { return *main_window_; }
  InfoWindow& Info() { return *info_; }
  FolderSettingsWindow& FolderSettings() { return *folder_settings_; }
  HelpWindow& Help() { return *help_; }
  OptionsWindow& Options() { return *options_; }
  AddFolderWindow& AddFolder() { return *add_folder_; }
  OverwritePrompt& Prompt() { return *prompt_; }
  QtWindowLayer& Layer() { return layer_; }

 private:
  std::unique_ptr<FileSystem> fs_;
  std::unique_ptr<Clock> clock_;
  ConversionEngine engine_;
  QtWindowLayer layer_;
  std::unique_ptr<MainWindow> main_window_;
  // Owned by the main window as its child windows.
  InfoWindow* info_ = nullptr;
  FolderSettingsWindow* folder_settings_ = nullptr;
  HelpWindow* help_ = nullptr;
  OptionsWindow* options_ = nullptr;
  AddFolderWindow* add_folder_ = nullptr;
  OverwritePrompt* prompt_ = nullptr;
};

}  // namespace korvane
