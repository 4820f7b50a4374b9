#include <windows.h>

#include "environment_text.h"
#include "wide_text.h"

namespace korvane {

std::string EnvironmentText(const char* name) {
  const std::wstring wide_name = WideFromUtf8(name);
  std::wstring value(MAX_PATH, L'\0');
  for (;;) {
    // The length without the terminator when the value fit, the room it needs when not.
    const DWORD length = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                   static_cast<DWORD>(value.size()));
    if (length == 0) return {};
    if (length < value.size()) {
      value.resize(length);
      return Utf8FromWide(value);
    }
    value.resize(length);
  }
}

}  // namespace korvane
