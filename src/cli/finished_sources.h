#pragma once

#include <string>

#include "platform/path_style.h"

namespace korvane {

class FileSystem;

// Where a watched source goes once its job is done (--done-dir, --failed-dir): below the same
// relative path as below the watched folder it came from. A failed one gets a text file beside
// it with its result text. A folder not given leaves those sources where they are.
class FinishedSources {
 public:
  // Both folders as full paths without a final separator; empty: not given.
  FinishedSources(std::string done_dir, std::string failed_dir, PathStyle style);

  // Whether the path lies below one of the two folders, so that the watch leaves it alone.
  bool Holds(const std::string& path) const;
  // Whether a folder given may be used with these watched folders: not one of them, nor above
  // one (the moved sources would arrive again, or land where they were).
  bool Fits(const std::string& root) const;

  // Moves the source (below root, with a final separator or none) after its job. Returns what
  // went wrong, empty when all went well or the source stays.
  std::string Put(FileSystem& fs, const std::string& source, const std::string& root, bool failed,
                  const std::string& result_text) const;

 private:
  std::string done_prefix_;    // done_dir with a final separator, or empty
  std::string failed_prefix_;  // likewise
  PathStyle style_;
};

// The name of the text file beside a failed source that holds its result text.
std::string ResultTextFileName(const std::string& source);

}  // namespace korvane
