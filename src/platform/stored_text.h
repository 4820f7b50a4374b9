#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The texts of the files that outlive a run (job lists, settings records) are single bytes of
// the Windows ANSI code page 1252, the files' own format. On Windows the program's texts are
// UTF-8 and are converted at the file's edge, through UTF-16 with code page 1252, so that a
// file loads and saves back byte for byte and a path with umlauts names the right file. On
// Linux the stored bytes are the program's texts as they are: nothing is converted.

// The bytes to store for a program text. A character that code page 1252 does not have
// becomes "?" (only on Windows).
std::string StoredTextFromProgramText(std::string_view text);
// The program text of stored bytes.
std::string ProgramTextFromStoredText(std::string_view stored);

}  // namespace korvane
