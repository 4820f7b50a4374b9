#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "path_style.h"

namespace korvane {

class FileSystem;

// The base folders as the environment names them. Texts are kept as given; the rule below
// decides which of them it may use.
struct UserFolders {
  // $HOME, or the home folder of the user's account when unset; %USERPROFILE% on Windows
  std::string home;
  std::string config_home;     // $XDG_CONFIG_HOME
  std::string state_home;      // $XDG_STATE_HOME
  std::string app_data;        // %APPDATA%, the user's roaming folder
  std::string local_app_data;  // %LOCALAPPDATA%, the user's folder on this machine
  // The folders Windows installs programs into for every user: %ProgramFiles%, %ProgramW6432%
  // and %ProgramFiles(x86)%, those that are set.
  std::vector<std::string> program_folders;
};

UserFolders UserFoldersFromEnvironment();

// Installed: on Linux the program file lies in a folder named "bin" with the package's
// "share/korvane" folder beside it, wherever that tree was put; on Windows it lies anywhere below
// one of the program folders. Loose: anything else (a build folder, a copy, an unpacked zip).
// The file system's path style says which system's rule holds.
enum class ProgramLayout { Loose, Installed };

ProgramLayout DetectProgramLayout(FileSystem& fs, std::string_view program_path,
                                  const UserFolders& folders);

// True when the Windows path lies below one of the folders (or directly in one), compared as
// Windows compares names: "\" and "/" alike, letters in any case, trailing separators ignored.
// Folders that are empty or relative are skipped.
bool IsBelowProgramFolder(std::string_view program_path,
                          const std::vector<std::string>& program_folders);

// Where the desktop program keeps its settings file and run log. A loose program keeps both
// beside itself under its own base name. An installed one never does, since a user cannot write
// there: on Linux the settings go to the per-user configuration folder and the log to the
// per-user state folder; on Windows the settings go to %APPDATA%\Korvane and the log to
// %LOCALAPPDATA%\Korvane; each folder is created when first written.
struct ProgramFiles {
  std::string settings_file;
  std::string log_file;
  // The folders to create before writing; empty beside a loose program.
  std::string settings_folder;
  std::string log_folder;
};

// An installed program whose user has no usable home gets empty names: its settings cannot be
// read or written and its log is not kept, but nothing lands beside the program. The style is
// that of the file system the program runs on.
ProgramFiles LocateProgramFiles(std::string_view program_path, ProgramLayout layout,
                                const UserFolders& user, PathStyle style);

}  // namespace korvane
