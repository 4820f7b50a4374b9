#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "extents.h"
#include "fmc_command.h"
#include "layer_table.h"

namespace korvane {

class FileSystem;
class TextWriter;

// Each step writes one unit and tests its I/O result once: it returns 0, or the step's
// Fehlerstatus code when any write of the unit failed.
std::int32_t WriteDxfHead(TextWriter& out, std::string_view generator_comment,
                          std::string_view second_comment);                           // 62
std::int32_t WriteLayerEntry(TextWriter& out, const TLayer& layer);                    // 86
std::int32_t WriteEntitiesStart(TextWriter& out);                                      // 85
std::int32_t WriteLineEntity(TextWriter& out, const TFmcBefehl& command,
                             std::string_view layer_name, Extents& extents);           // 80
std::int32_t WritePointEntity(TextWriter& out, const TFmcBefehl& command,
                              std::string_view layer_name, Extents& extents);          // 84
std::int32_t WriteDxfEnd(TextWriter& out);                                             // 66
// Reopens the closed target as bytes and writes the eight header values in place.
std::int32_t PatchExtents(FileSystem& fs, const std::string& path, const Extents& extents);  // 64

}  // namespace korvane
