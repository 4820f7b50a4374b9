#include "program_files.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <vector>

#include "environment_text.h"
#include "file_system.h"

namespace korvane {
namespace {

// How one system names the per-user folders of an installed program: the folder of its own
// inside each base, and where each base lies below the home folder when its variable is unset.
struct PerUserRule {
  std::string_view folder_name;
  std::string_view settings_base_below_home;
  std::string_view log_base_below_home;
};

constexpr PerUserRule kXdgRule{"korvane", ".config", ".local/state"};
constexpr PerUserRule kWindowsRule{"Korvane", "AppData\\Roaming", "AppData\\Local"};

constexpr std::string_view kPackageFolderName = "korvane";

#ifndef _WIN32
std::string AccountHome() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir) {
    return {};
  }
  return found->pw_dir;
}
#endif

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only absolute folders are used: a relative one would name a different folder in every working
// folder. On Windows that is a drive with its root ("C:\") or a share ("\\server\share"); "C:"
// alone and "\x" depend on the current folder of a drive.
bool IsUsableBase(std::string_view folder, PathStyle style) {
  if (style == PathStyle::Posix) return !folder.empty() && folder.front() == '/';
  if (folder.size() >= 3 && IsAsciiLetter(folder[0]) && folder[1] == ':' &&
      IsFolderSeparator(folder[2], style)) {
    return true;
  }
  return folder.size() >= 3 && IsFolderSeparator(folder[0], style) &&
         IsFolderSeparator(folder[1], style) && !IsFolderSeparator(folder[2], style);
}

// The variable's folder when it is usable, otherwise the fallback below the home folder;
// empty when neither is.
std::string BaseFolder(const std::string& variable, const std::string& home,
                       std::string_view below_home, PathStyle style) {
  if (IsUsableBase(variable, style)) return variable;
  if (IsUsableBase(home, style))
    return WithTrailingSeparator(home, style) + std::string(below_home);
  return {};
}

// The folder of the program's own inside a usable base, and the file in it; both empty when the
// base is not usable.
void PlaceInBase(const std::string& base, std::string_view folder_name, std::string_view file_name,
                 PathStyle style, std::string& folder, std::string& file) {
  if (base.empty()) return;
  folder = WithTrailingSeparator(base, style) + std::string(folder_name);
  file = WithTrailingSeparator(folder, style) + std::string(file_name);
}

// The last character stays, so that the root "/" does not become an empty path.
std::string WithoutTrailingSeparators(std::string_view path, PathStyle style) {
  while (path.size() > 1 && EndsWithSeparator(path, style)) path.remove_suffix(1);
  return std::string(path);
}

// A Windows path as Windows compares names: one kind of separator, ASCII letters in lower case,
// without the long-path prefix ("\\?\C:\x" is "C:\x", "\\?\UNC\server\x" is "\\server\x") and
// without separators at the end.
std::string ComparableWindowsPath(std::string_view path) {
  std::string text;
  if (path.starts_with("\\\\?\\UNC\\")) {
    text = "\\\\";
    path.remove_prefix(8);
  } else if (path.starts_with("\\\\?\\")) {
    path.remove_prefix(4);
  }
  for (char c : path) text += c == '/' ? '\\' : AsciiLower(c);
  while (text.size() > 1 && text.back() == '\\') text.pop_back();
  return text;
}

bool IsInPackageTree(FileSystem& fs, std::string_view program_path) {
  const PathStyle style = fs.Style();
  const std::string bin = WithoutTrailingSeparators(FolderPart(program_path, style), style);
  if (FileNamePart(bin, style) != "bin") return false;
  const std::string share = std::string(FolderPart(bin, style)) + "share" + PathSeparator(style) +
                            std::string(kPackageFolderName);
  std::vector<FolderEntry> entries;
  return fs.ListFolder(share, entries);
}

}  // namespace

UserFolders UserFoldersFromEnvironment() {
  UserFolders user;
#ifdef _WIN32
  // Wine hands a Linux $HOME through as well; the account's own folder is the profile.
  user.home = EnvironmentText("USERPROFILE");
#else
  user.home = EnvironmentText("HOME");
  if (user.home.empty()) user.home = AccountHome();
#endif
  user.config_home = EnvironmentText("XDG_CONFIG_HOME");
  user.state_home = EnvironmentText("XDG_STATE_HOME");
  user.app_data = EnvironmentText("APPDATA");
  user.local_app_data = EnvironmentText("LOCALAPPDATA");
  for (const char* name : {"ProgramFiles", "ProgramW6432", "ProgramFiles(x86)"}) {
    std::string folder = EnvironmentText(name);
    if (!folder.empty()) user.program_folders.push_back(std::move(folder));
  }
  return user;
}

bool IsBelowProgramFolder(std::string_view program_path,
                          const std::vector<std::string>& program_folders) {
  const std::string program = ComparableWindowsPath(program_path);
  for (const std::string& folder : program_folders) {
    if (!IsUsableBase(folder, PathStyle::Windows)) continue;
    const std::string prefix = ComparableWindowsPath(folder);
    if (program.size() > prefix.size() + 1 && program.starts_with(prefix) &&
        program[prefix.size()] == '\\') {
      return true;
    }
  }
  return false;
}

ProgramLayout DetectProgramLayout(FileSystem& fs, std::string_view program_path,
                                  const UserFolders& folders) {
  const bool installed = fs.Style() == PathStyle::Windows
                             ? IsBelowProgramFolder(program_path, folders.program_folders)
                             : IsInPackageTree(fs, program_path);
  return installed ? ProgramLayout::Installed : ProgramLayout::Loose;
}

ProgramFiles LocateProgramFiles(std::string_view program_path, ProgramLayout layout,
                                const UserFolders& user, PathStyle style) {
  if (layout == ProgramLayout::Loose) {
    return {ReplaceExtension(program_path, ".set", style),
            ReplaceExtension(program_path, ".log", style), "", ""};
  }
  const bool windows = style == PathStyle::Windows;
  const PerUserRule& rule = windows ? kWindowsRule : kXdgRule;
  const std::string settings_base = BaseFolder(windows ? user.app_data : user.config_home,
                                               user.home, rule.settings_base_below_home, style);
  const std::string log_base = BaseFolder(windows ? user.local_app_data : user.state_home,
                                          user.home, rule.log_base_below_home, style);
  ProgramFiles files;
  PlaceInBase(settings_base, rule.folder_name, "korvane.set", style, files.settings_folder,
              files.settings_file);
  PlaceInBase(log_base, rule.folder_name, "korvane.log", style, files.log_folder, files.log_file);
  return files;
}

}  // namespace korvane
