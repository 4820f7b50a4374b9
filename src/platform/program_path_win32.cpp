#include <windows.h>

#include "program_path.h"
#include "wide_text.h"

namespace korvane {

std::string ProgramPath() {
  // GetModuleFileNameW cuts a path that does not fit and says so only by filling the buffer.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return Utf8FromWide(path);
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace korvane
