#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <utility>

namespace korvane {

// Whether a SOURCE argument is given as a pipe, whose content can be read only once: "-"
// (standard input), the process's own descriptors ("/dev/stdin", "/dev/fd/N",
// "/proc/self/fd/N", what a shell's "<(...)" gives), or a path that names a FIFO. Such a source
// is read into a spool file first and converted from there.
bool IsPipeSource(std::string_view given);

// The file a pipe's content was read into; removed when this goes.
class SpoolFile {
 public:
  SpoolFile() = default;
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;
  ~SpoolFile();

  const std::string& Path() const { return path_; }
  // The file at path is the spool's from now on.
  void Own(std::string path) { path_ = std::move(path); }

 private:
  std::string path_;
};

enum class SpoolStatus { kSpooled, kFailed, kInterrupted, kNotAvailable };

// Reads the pipe given as SOURCE to its end into a new file in the system's temporary folder.
// Waiting for a writer and reading from one that never stops both end soon after interrupted
// turns true. On kFailed, error says what went wrong.
SpoolStatus SpoolPipe(std::string_view given, const std::atomic<bool>& interrupted,
                      SpoolFile& spool, std::string& error);

}  // namespace korvane
