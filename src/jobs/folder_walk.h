#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace korvane {

class FileSystem;

// A file is an FMC file when its name ends in ".fmc" in any mix of letter case.
bool IsFmcFileName(std::string_view name);

// Walks the tree below folder depth first, in the order the file system lists the entries, and
// calls on_file with the full path of every file whose name ends in ".fmc" in any letter case;
// a sub-folder is walked completely at the point where it is met. keep_going is asked before
// every entry at every level; once it says no, the walk ends there and at every level above.
// A folder that cannot be listed adds nothing. Links to folders are listed as non-folders, so a
// link cycle cannot make the walk run forever.
// on_unreadable, when given, is called with each folder that cannot be listed.
void WalkFmcFiles(FileSystem& fs, const std::string& folder,
                  const std::function<void(const std::string& path)>& on_file,
                  const std::function<bool()>& keep_going,
                  const std::function<void(const std::string& folder)>& on_unreadable = {});

}  // namespace korvane
