#include "folder_walk.h"

#include <vector>

#include "jobs/source_scan.h"
#include "platform/file_system.h"

namespace korvane {

void WalkFmcFiles(FileSystem& fs, const std::string& folder,
                  const std::function<void(const std::string& path)>& on_file,
                  const std::function<bool()>& keep_going) {
  const std::string prefix = WithTrailingSeparator(folder);
  std::vector<FolderEntry> entries;
  if (prefix.empty() || !fs.ListFolder(prefix, entries)) return;
  for (const FolderEntry& entry : entries) {
    if (!keep_going()) break;
    if (entry.is_directory) {
      if (entry.name != "." && entry.name != "..") {
        WalkFmcFiles(fs, prefix + entry.name, on_file, keep_going);
      }
    } else if (IsFmcFileName(entry.name)) {
      on_file(prefix + entry.name);
    }
  }
}

}  // namespace korvane
