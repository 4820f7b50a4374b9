#pragma once

#include <cstdint>
#include <string_view>

#include "fmc_command.h"
#include "platform/text_lines.h"

namespace korvane {

// Finds the next command block of source_lines from line_index on, leaves its lines in
// command_lines, and parses it into command (only the per-block fields are reset first).
// Returns false when no line beginning with "[" remains.
bool ReadNextCommand(const TextLines& source_lines, std::int32_t& line_index,
                     LineRange& command_lines, TFmcBefehl& command);

// Blanks are the space character only.
std::string_view TrimRightBlanks(std::string_view text);
std::string_view TrimBlanks(std::string_view text);

}  // namespace korvane
