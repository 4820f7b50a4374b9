#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace korvane {

// The line end of the program's own text files, the job list and the run log.
inline constexpr std::string_view kTextFileLineEnd = "\r\n";

// Appends the line and its line end to text.
void AppendLine(std::string& text, std::string_view line);

// Writes the lines, each with its line end, as one write, so that they land together or not
// at all; an empty line in the list gives an empty line in the file.
void WriteLines(TextWriter& out, std::initializer_list<std::string_view> lines);

}  // namespace korvane
