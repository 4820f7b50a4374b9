#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace korvane {

// The program keeps paths as UTF-8 texts on every system. Windows' std::filesystem reads narrow
// text in the ANSI code page, so a path of a text, and the text of a path, name the encoding.

// The std::filesystem path that a program text names.
std::filesystem::path PathFromText(std::string_view text);
// The program text of a std::filesystem path.
std::string TextFromPath(const std::filesystem::path& path);

}  // namespace korvane
