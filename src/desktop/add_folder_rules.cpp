/*
 * Chooses the text by precedence: a remembered folder wins unchanged, and the home folder comes
 * last and gets the separator.
 */
#include "add_folder_rules.h"

namespace korvane {

std::string AddFolderInitialText(std::string_view last_added_folder, PathStyle style,
                                 std::string_view home_folder) {
  if (!last_added_folder.empty()) return std::string(last_added_folder);
  if (style == PathStyle::Windows) return "c:\\";
  return WithTrailingSeparator(home_folder, style);
}

}  // namespace korvane
