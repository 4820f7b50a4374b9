#include <unistd.h>

#include "program_path.h"

namespace korvane {

std::string ProgramPath() {
  // readlink does not say whether it cut the text short, so grow until it fits.
  std::string path(256, '\0');
  for (;;) {
    ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace korvane
