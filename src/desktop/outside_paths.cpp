/*
 * Sorts paths that arrive from the command line or from a drop, and prepares command-line
 * arguments for that. A leading debug word is split off, relative names can be anchored to a
 * working folder, and each path then lands among sources, job lists or the ignored count. The file
 * system is asked only whether a path lists as a folder; the rest is decided from the name.
 */
#include "outside_paths.h"

#include "jobs/folder_walk.h"
#include "platform/file_system.h"

namespace korvane {
namespace {

// lower_tail must already be in lower case, because only the letters of name are folded, and only
// A to Z: "PLAN.KRV" matches ".krv".
bool EndsWithIgnoringCase(std::string_view name, std::string_view lower_tail) {
  if (name.size() < lower_tail.size()) return false;
  const std::string_view tail = name.substr(name.size() - lower_tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower_tail[i]) return false;
  }
  return true;
}

bool IsAbsolutePath(std::string_view path, PathStyle style) {
  if (path.empty()) return false;
  if (style == PathStyle::Posix) return path.front() == '/';
  // "\folder", "\\server\share" and "C:..." do not depend on the working folder.
  return path.front() == '\\' || path.front() == '/' || (path.size() >= 2 && path[1] == ':');
}

bool IsListableFolder(FileSystem& fs, const std::string& path) {
  std::vector<FolderEntry> entries;
  return fs.ListFolder(path, entries);
}

}  // namespace

bool IsJobListFileName(std::string_view name) { return EndsWithIgnoringCase(name, ".krv"); }

StartArguments ParseStartArguments(const std::vector<std::string>& args) {
  StartArguments start;
  start.debug = !args.empty() && args.front() == "debug";
  start.paths.assign(args.begin() + (start.debug ? 1 : 0), args.end());
  return start;
}

std::string AbsolutePathFrom(std::string_view working_folder, std::string_view path,
                             PathStyle style) {
  if (working_folder.empty() || IsAbsolutePath(path, style)) return std::string(path);
  // "././a.fmc" shrinks to "a.fmc", while "../a.fmc" stays whole because its second character is a
  // dot.
  while (path.size() >= 2 && path[0] == '.' && IsPathSeparator(path[1], style) && path[1] != ':') {
    path.remove_prefix(2);
  }
  return WithTrailingSeparator(working_folder, style) + std::string(path);
}

OutsidePaths SortOutsidePaths(FileSystem& fs, const std::vector<std::string>& paths,
                              bool accept_job_lists) {
  OutsidePaths sorted;
  for (const std::string& path : paths) {
    if (path.empty()) {
      ++sorted.ignored;
    } else if (IsListableFolder(fs, path)) {
      // The folder test comes first, so a folder whose name ends in ".krv" is still taken as a
      // folder.
      sorted.sources.push_back({path, true});
    } else if (IsFmcFileName(path)) {
      sorted.sources.push_back({path, false});
    } else if (accept_job_lists && IsJobListFileName(path)) {
      sorted.job_lists.push_back(path);
    } else {
      ++sorted.ignored;
    }
  }
  return sorted;
}

std::string IgnoredPathsText(int count) {
  if (count == 1) return "1 Datei wurde nicht hinzugefügt (keine FMC-Datei und kein Ordner).\r\n";
  return std::to_string(count) +
         " Dateien wurden nicht hinzugefügt (keine FMC-Dateien und keine Ordner).\r\n";
}

}  // namespace korvane
