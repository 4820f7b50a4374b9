#pragma once

#include <string>
#include <string_view>

#include "platform/path_style.h"

namespace korvane {

// The text the add-folder window starts with: the folder last confirmed there, or else the
// root of drive C on Windows and the user's home folder elsewhere (with a final separator).
std::string AddFolderInitialText(std::string_view last_added_folder, PathStyle style,
                                 std::string_view home_folder);

}  // namespace korvane
