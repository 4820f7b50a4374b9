#pragma once

#include <string>
#include <string_view>

#include "persistence/settings_record.h"
#include "platform/path_style.h"

namespace korvane {

// The target DXF path of a new job, from the source path and the folder rule of the settings:
// kIntoFolder puts it straight into the target folder, kMirrorTree into a sub-folder tree below
// the target folder that mirrors the source's position below the source folder, every other
// mode beside the source.
// Folder texts are used as stored; no separator is added or removed beyond the single one
// between TargetFolder and a file name. The paths are spelled in style, the style of the file
// system that holds them. Touches no file.
std::string DeriveTargetPath(const SettingsRecord& settings, std::string_view source,
                             PathStyle style);

}  // namespace korvane
