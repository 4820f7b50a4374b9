#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/path_style.h"

namespace korvane {

class FileSystem;

// A job list file is named "*.krv" in any mix of letter case.
bool IsJobListFileName(std::string_view name);

// The command line after the program's name: a first argument "debug" switches debug mode on;
// every other argument names a job list, an FMC file or a folder to start with.
struct StartArguments {
  bool debug = false;
  std::vector<std::string> paths;
};
StartArguments ParseStartArguments(const std::vector<std::string>& args);

// A path as the command line may give it, made absolute against the working folder, so that
// rows and saved job lists name the files wherever the program later runs. Leading "./" parts
// are dropped; an absolute path, or an empty working folder, leaves the path as it is.
std::string AbsolutePathFrom(std::string_view working_folder, std::string_view path,
                             PathStyle style);

// Paths handed to the program from outside (dropped on the job table, or named on the command
// line), sorted by what they name. A folder is whatever can be listed as one; every other path
// counts by its name alone, so that an FMC file that does not exist yet still becomes a row, as
// it does through the file dialog.
struct OutsidePaths {
  struct Source {
    std::string path;
    bool is_folder = false;
  };
  std::vector<Source> sources;         // FMC files and folders, in the order given
  std::vector<std::string> job_lists;  // only where job lists are accepted
  int ignored = 0;                     // everything else
};
OutsidePaths SortOutsidePaths(FileSystem& fs, const std::vector<std::string>& paths,
                              bool accept_job_lists);

// The messages-pane line that tells how many dropped or named paths were left out.
std::string IgnoredPathsText(int count);

}  // namespace korvane
