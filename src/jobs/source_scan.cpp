/*
 * Small text helpers for picking source files and folders; none of them touches the disk.
 * AddFolderInitialText relies on WithTrailingSeparator for the home folder.
 */
#include "source_scan.h"

namespace korvane {

bool IsFmcFileName(std::string_view name) {
  constexpr std::string_view kExtension = ".fmc";
  // Keeps the subtraction below from wrapping; a name that is just ".fmc" passes.
  if (name.size() < kExtension.size()) return false;
  const std::string_view tail = name.substr(name.size() - kExtension.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = tail[i];
    // Folds ASCII letters only, independent of the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kExtension[i]) return false;
  }
  return true;
}

std::string AddFolderInitialText(std::string_view add_ordner, PathStyle style,
                                 std::string_view home_folder) {
  // Returned exactly as given, without adding a separator.
  if (!add_ordner.empty()) return std::string(add_ordner);
  if (style == PathStyle::Windows) return "c:\\";
  return WithTrailingSeparator(home_folder, style);
}

std::string WithTrailingSeparator(std::string_view folder, PathStyle style) {
  // Only the separator itself counts: a Windows drive "C:" still gets its "\".
  const char separator = PathSeparator(style);
  std::string text(folder);
  // back() must not be called on an empty text, and a lone separator would name the root folder.
  if (!text.empty() && text.back() != separator) text += separator;
  return text;
}

}  // namespace korvane
