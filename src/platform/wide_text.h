#pragma once

// Windows only: the program keeps its texts (paths included) in UTF-8 and turns them into the
// UTF-16 of the Win32 calls only where it calls them.

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Empty text when bytes is no valid UTF-8 (ok, when given, says which).
std::wstring WideFromUtf8(std::string_view bytes, bool* ok = nullptr);
std::string Utf8FromWide(std::wstring_view wide);

// The arguments of wmain as UTF-8 texts, without the program's own name.
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv);

}  // namespace korvane
