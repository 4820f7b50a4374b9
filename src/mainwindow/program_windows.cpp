/*
 * Builds the program's services and windows and ties them together. The main window comes first,
 * because it is the parent that deletes the dialogs; its constructor already runs OnCreate, before
 * any dialog is attached to the layer. The working folder is set before main shows the window, and
 * so before the queued OpenStartPaths runs.
 */
#include "program_windows.h"

#include <QDir>

#include "dialogs/folder_settings_window.h"
#include "dialogs/help_window.h"
#include "dialogs/info_window.h"
#include "dialogs/options_window.h"
#include "dialogs/text_bridge.h"
#include "mainwindow/add_folder_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/overwrite_prompt.h"

namespace korvane {

ProgramWindows::ProgramWindows(const std::vector<std::string>& args,
                               const std::string& program_path)
    : fs_(MakeNativeFileSystem()), clock_(MakeSystemClock()), engine_(*fs_) {
  main_window_ = std::make_unique<MainWindow>(layer_, *fs_, *clock_, engine_, args, program_path);
  info_ = new InfoWindow(main_window_.get());
  folder_settings_ = new FolderSettingsWindow(main_window_.get());
  help_ = new HelpWindow(main_window_.get());
  options_ = new OptionsWindow(main_window_.get());
  add_folder_ = new AddFolderWindow(main_window_.get());
  prompt_ = new OverwritePrompt(main_window_.get());
  layer_.AttachWindows(info_, folder_settings_, help_, options_, add_folder_, prompt_);
  MainWindowLogic& logic = main_window_->Logic();
  // Relative paths on the command line mean the folder the program was started in.
  logic.SetWorkingFolder(ToBytes(QDir::currentPath()));
  // The handlers keep a reference to the logic, which lives inside the main window, so they must
  // not be called after it is gone.
  info_->SetLinkHandlers([&logic] { logic.OpenMail(); }, [&logic] { logic.OpenHomePage(); });
}

ProgramWindows::~ProgramWindows() = default;

}  // namespace korvane
