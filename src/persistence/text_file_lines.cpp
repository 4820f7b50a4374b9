/*
 * Joins lines and their line ends in memory, so that a group reaches the writer in one Write call.
 */
#include "text_file_lines.h"

namespace korvane {

void AppendLine(std::string& text, std::string_view line) {
  text.append(line);
  text.append(kTextFileLineEnd);
}

void WriteLines(TextWriter& out, std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) AppendLine(text, line);
  out.Write(text);
}

}  // namespace korvane
