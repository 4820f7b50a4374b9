/*
 * Works out where the settings and log files belong. DetectProgramLayout judges the folders around
 * the program; LocateProgramFiles turns that answer and the user's folders into paths, derived
 * from the program's own path when loose and from per-user folders when installed. The results are
 * only texts: no folder or file is created here.
 */
#include "program_files.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <vector>

#include "file_system.h"
#include "path_style.h"
#include "program_path.h"

namespace korvane {
namespace {

constexpr std::string_view kFolderName = "korvane";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  // Unset and empty variables look the same to callers; a std::string must not be built from null.
  return value != nullptr ? value : "";
}

std::string AccountHome() {
#ifdef _WIN32
  return Environment("USERPROFILE");
#else
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // The call returns 0 with found null when the user has no entry, so both are tested.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir) {
    return {};
  }
  // pw_dir points into buffer, so it is copied into the returned string before buffer goes.
  return found->pw_dir;
#endif
}

// Relative texts are not used: they would name a different folder in every working folder.
bool IsUsableBase(std::string_view folder) {
  return !folder.empty() && IsPathSeparator(folder.front(), NativePathStyle());
}

// The variable's folder when it is usable, otherwise the fallback below the home folder;
// empty when neither is.
std::string BaseFolder(const std::string& variable, const std::string& home,
                       std::string_view below_home) {
  if (IsUsableBase(variable)) return variable;
  if (IsUsableBase(home)) {
    return WithTrailingSeparator(home, NativePathStyle()) + std::string(below_home);
  }
  return {};
}

// The last character stays, so that the root "/" does not become an empty path.
std::string WithoutTrailingSeparators(std::string_view path, PathStyle style) {
  while (path.size() > 1 && EndsWithSeparator(path, style)) path.remove_suffix(1);
  return std::string(path);
}

}  // namespace

UserFolders UserFoldersFromEnvironment() {
  UserFolders user{Environment("HOME"), Environment("XDG_CONFIG_HOME"),
                   Environment("XDG_STATE_HOME")};
  // An empty HOME falls back to the account too; a relative one stays and is rejected later by
  // BaseFolder.
  if (user.home.empty()) user.home = AccountHome();
  return user;
}

ProgramLayout DetectProgramLayout(FileSystem& fs, std::string_view program_path) {
  const PathStyle style = fs.Style();
  // "/usr/bin/korvane" gives "/usr/bin" here, whose name is "bin", and then "/usr/share/korvane"
  // as the folder to look for. A bare "korvane" gives an empty text and so Loose.
  const std::string bin = WithoutTrailingSeparators(FolderPart(program_path, style), style);
  if (FileNamePart(bin, style) != "bin") return ProgramLayout::Loose;
  const std::string share = std::string(FolderPart(bin, style)) + "share" + PathSeparator(style) +
                            std::string(kFolderName);
  std::vector<FolderEntry> entries;
  // Only the success of the listing counts; the entries are dropped.
  return fs.ListFolder(share, entries) ? ProgramLayout::Installed : ProgramLayout::Loose;
}

ProgramFiles LocateProgramFiles(std::string_view program_path, ProgramLayout layout,
                                const UserFolders& user) {
  if (layout == ProgramLayout::Loose) {
    return {ProgramFileWithExtension(program_path, ".set"),
            ProgramFileWithExtension(program_path, ".log"), "", ""};
  }
  ProgramFiles files;
  const std::string config = BaseFolder(user.config_home, user.home, ".config");
  const std::string state = BaseFolder(user.state_home, user.home, ".local/state");
  const PathStyle style = NativePathStyle();
  // Settings and log are settled separately, so one may stay empty while the other is set. With
  // home "/home/u" and no config_home, settings_file becomes
  // "/home/u/.config/korvane/korvane.set".
  if (!config.empty()) {
    files.settings_folder = WithTrailingSeparator(config, style) + std::string(kFolderName);
    files.settings_file = WithTrailingSeparator(files.settings_folder, style) + "korvane.set";
  }
  if (!state.empty()) {
    files.log_folder = WithTrailingSeparator(state, style) + std::string(kFolderName);
    files.log_file = WithTrailingSeparator(files.log_folder, style) + "korvane.log";
  }
  return files;
}

}  // namespace korvane
