/*
 * Loads a list of source names whole into memory and then cuts it into entries. ReadSourceList
 * fills content, or leaves it empty and returns an exit status; ForEachListedSource walks that
 * content and must be given the same null_separated value.
 */
#include "source_list.h"

#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

#include "cli/convert_options.h"
#include "platform/file_system.h"

namespace korvane {

std::optional<int> ReadSourceList(const std::string& name, bool null_separated, FileSystem& fs,
                                  std::istream* in, std::string& content, std::ostream& err) {
  content.clear();
  if (name == "-") {
    if (in) {
      std::ostringstream all;
      all << in->rdbuf();
      content = std::move(all).str();
    }
  } else if (fs.ReadBytes(name, std::numeric_limits<std::size_t>::max(), content) != 0) {
    content.clear();
    err << "korvane-convert: cannot read the list of sources " << name << "\n";
    return kExitUsage;
  }
  if (!null_separated && content.find('\0') != std::string::npos) {
    content.clear();
    err << "korvane-convert: the list of sources " << name
        << " holds NUL bytes; give -0 for a list whose names end in NUL (find -print0)\n";
    return kExitUsage;
  }
  return std::nullopt;
}

void ForEachListedSource(std::string_view content, bool null_separated,
                         const std::function<void(std::string_view entry)>& on_entry) {
  const char separator = null_separated ? '\0' : '\n';
  while (!content.empty()) {
    const std::size_t end = content.find(separator);
    std::string_view entry = content.substr(0, end);
    // When no separator is left, end is npos and the last entry takes the rest, so a list need not
    // end with one.
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    // Only line lists lose a CR; in a NUL-separated list it is part of the name. "a\r\n\nb" gives
    // "a" and "b".
    if (!null_separated && !entry.empty() && entry.back() == '\r') entry.remove_suffix(1);
    if (!entry.empty()) on_entry(entry);
  }
}

}  // namespace korvane
