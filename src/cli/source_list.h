#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

class FileSystem;

// Reads the list of --files-from: "-" from in (nullptr reads as empty), any other name through
// the file system. Returns an exit status, after a usage error to err, when it cannot be read,
// or when a list of lines holds a NUL byte: no path holds one, and the system would read such
// a name only up to it (a NUL-separated list needs null_separated).
std::optional<int> ReadSourceList(const std::string& name, bool null_separated, FileSystem& fs,
                                  std::istream* in, std::string& content, std::ostream& err);

// Calls on_entry with every entry of a list's content, in order: separated by NUL bytes when
// null_separated is set (find -print0), otherwise by line feeds, a CR before the LF dropped so
// that lists written on Windows work too. Empty entries are skipped.
void ForEachListedSource(std::string_view content, bool null_separated,
                         const std::function<void(std::string_view entry)>& on_entry);

}  // namespace korvane
