#include <windows.h>

#include "file_move.h"
#include "wide_text.h"

namespace korvane {

// Windows copies across volumes itself, removing the original only after a complete copy that
// was written through to the disk.
bool MoveFileAcross(const std::string& from, const std::string& to, std::string& error) {
  bool from_ok = false, to_ok = false;
  const std::wstring wide_from = WideFromUtf8(from, &from_ok);
  const std::wstring wide_to = WideFromUtf8(to, &to_ok);
  if (from_ok && to_ok &&
      ::MoveFileExW(wide_from.c_str(), wide_to.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  error = "cannot move " + from + " to " + to + " (error " + std::to_string(::GetLastError()) + ")";
  return false;
}

}  // namespace korvane
