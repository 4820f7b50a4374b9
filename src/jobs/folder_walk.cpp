#include "folder_walk.h"

#include <vector>

#include "platform/file_system.h"
#include "platform/path_style.h"

namespace korvane {

bool IsFmcFileName(std::string_view name) {
  constexpr std::string_view kExtension = ".fmc";
  // A shorter name would make the subtraction below wrap, and substr would throw.
  if (name.size() < kExtension.size()) return false;
  const std::string_view tail = name.substr(name.size() - kExtension.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kExtension[i]) return false;
  }
  return true;
}

void WalkFmcFiles(FileSystem& fs, const std::string& folder,
                  const std::function<void(const std::string& path)>& on_file,
                  const std::function<bool()>& keep_going,
                  const std::function<void(const std::string& folder)>& on_unreadable) {
  const std::string prefix = WithTrailingSeparator(folder, fs.Style());
  std::vector<FolderEntry> entries;
  if (prefix.empty()) return;
  if (!fs.ListFolder(prefix, entries)) {
    if (on_unreadable) on_unreadable(folder);
    return;
  }
  for (const FolderEntry& entry : entries) {
    if (!keep_going()) break;
    if (entry.is_directory) {
      if (entry.name != "." && entry.name != "..") {
        WalkFmcFiles(fs, prefix + entry.name, on_file, keep_going, on_unreadable);
      }
    } else if (IsFmcFileName(entry.name)) {
      on_file(prefix + entry.name);
    }
  }
}

}  // namespace korvane
