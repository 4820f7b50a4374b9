/*
 * Splits and joins path text by style alone, without asking the file system. The name, folder and
 * extension helpers cut at one shared position, so the folder part followed by the name part is
 * the path again. Both parts are views into the caller's text and must not outlive it.
 */
#include "path_style.h"

namespace korvane {

namespace {

// Position just after the last separator, 0 when there is none.
std::size_t FileNameStart(std::string_view path, PathStyle style) {
  // Counting one past the character looked at lets the unsigned index stop at 0 without wrapping;
  // "C:\a" gives 3, "C:a" gives 2.
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1], style)) return i;
  }
  return 0;
}

}  // namespace

PathStyle NativePathStyle() {
#ifdef _WIN32
  return PathStyle::Windows;
#else
  return PathStyle::Posix;
#endif
}

char PathSeparator(PathStyle style) { return style == PathStyle::Windows ? '\\' : '/'; }

bool IsFolderSeparator(char c, PathStyle style) {
  return c == '/' || (style == PathStyle::Windows && c == '\\');
}

bool IsPathSeparator(char c, PathStyle style) {
  return IsFolderSeparator(c, style) || (style == PathStyle::Windows && c == ':');
}

bool EndsWithSeparator(std::string_view path, PathStyle style) {
  return !path.empty() && IsPathSeparator(path.back(), style);
}

std::string_view FileNamePart(std::string_view path, PathStyle style) {
  return path.substr(FileNameStart(path, style));
}

std::string_view FolderPart(std::string_view path, PathStyle style) {
  return path.substr(0, FileNameStart(path, style));
}

std::string ReplaceExtension(std::string_view path, std::string_view ext, PathStyle style) {
  const std::size_t name_start = FileNameStart(path, style);
  // The search covers the whole path, so a dot before name_start belongs to a folder: "a.b/c" has
  // its dot at 1 and its name at 4, and ext goes at the end.
  const std::size_t dot = path.rfind('.');
  const std::size_t stem_end =
      (dot != std::string_view::npos && dot >= name_start) ? dot : path.size();
  std::string result(path.substr(0, stem_end));
  result.append(ext);
  return result;
}

std::string WithTrailingSeparator(std::string_view folder, PathStyle style) {
  std::string text(folder);
  if (!text.empty() && !IsFolderSeparator(text.back(), style)) text += PathSeparator(style);
  return text;
}

bool IsWindowsDeviceName(std::string_view path) {
  if (path.starts_with("\\\\.\\") || path.starts_with("//./")) return true;
  // "NUL:" names the device too; its colon is no drive's.
  while (!path.empty() && path.back() == ':') path.remove_suffix(1);
  std::string_view name = FileNamePart(path, PathStyle::Windows);
  // Cutting at the first dot before trimming spaces turns "Com1 .txt" into "Com1"; without a dot
  // the whole name stays.
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" ||
      upper == "CONOUT$") {
    return true;
  }
  // The length test keeps upper[3] in range and rules out "COM10".
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}

}  // namespace korvane
