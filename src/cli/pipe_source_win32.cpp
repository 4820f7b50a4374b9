#include "pipe_source.h"

namespace korvane {

// Pipes as sources are read on POSIX systems only; here "-" alone is recognised, to be refused
// with a clear message rather than taken for a file of that name.
bool IsPipeSource(std::string_view given) { return given == "-"; }

SpoolFile::~SpoolFile() = default;

SpoolStatus SpoolPipe(std::string_view, const std::atomic<bool>&, SpoolFile&, std::string&) {
  return SpoolStatus::kNotAvailable;
}

}  // namespace korvane
