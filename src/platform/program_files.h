#pragma once

#include <string>
#include <string_view>

namespace korvane {

class FileSystem;

// The per-user base folders as the environment names them. Texts are kept as given; the rule
// below decides which of them it may use.
struct UserFolders {
  std::string home;         // $HOME, or the home folder of the user's account when unset
  std::string config_home;  // $XDG_CONFIG_HOME
  std::string state_home;   // $XDG_STATE_HOME
};

UserFolders UserFoldersFromEnvironment();

// Installed: the program file lies in a folder named "bin" with the package's "share/korvane"
// folder beside it, wherever that tree was put. Loose: anything else (a build folder, a copy).
enum class ProgramLayout { Loose, Installed };

ProgramLayout DetectProgramLayout(FileSystem& fs, std::string_view program_path);

// Where the desktop program keeps its settings file and run log. A loose program keeps both
// beside itself under its own base name. An installed one never does, since a user cannot write
// there: the settings go to the per-user configuration folder, the log to the per-user state
// folder, each created when first written.
struct ProgramFiles {
  std::string settings_file;
  std::string log_file;
  // The folders to create before writing; empty beside a loose program.
  std::string settings_folder;
  std::string log_folder;
};

// An installed program whose user has no usable home gets empty names: its settings cannot be
// read or written and its log is not kept, but nothing lands beside the program.
ProgramFiles LocateProgramFiles(std::string_view program_path, ProgramLayout layout,
                                const UserFolders& user);

}  // namespace korvane
