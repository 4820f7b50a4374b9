#pragma once

#include <string>
#include <string_view>

#include "platform/path_style.h"

namespace korvane {

// A file is an FMC file when its name ends in ".fmc" in any mix of letter case.
bool IsFmcFileName(std::string_view name);

// The text the add-folder window starts with: the folder last confirmed there, or else the
// root of drive C on Windows and the user's home folder elsewhere (with a final separator).
std::string AddFolderInitialText(std::string_view add_ordner, PathStyle style,
                                 std::string_view home_folder);

// The folder text with one separator at its end; an empty text stays empty.
std::string WithTrailingSeparator(std::string_view folder, PathStyle style = NativePathStyle());

}  // namespace korvane
