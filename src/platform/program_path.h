#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The full path of the running program's executable; empty when the system does not tell.
std::string ProgramPath();

// A file beside the program that shares its base name: the extension of the program's file name
// is replaced by ext (which includes its dot), or ext is appended when the name has none.
std::string ProgramFileWithExtension(std::string_view program_path, std::string_view ext);

}  // namespace korvane
