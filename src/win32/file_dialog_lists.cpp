/*
 * Does the text work of the file dialogs without calling any dialog. Filter text is split at its
 * bars into pairs, which are used as they are or joined into one NUL-separated list. In the other
 * direction, a selection buffer is split at its NULs and the folder is joined with each name.
 */
#include "file_dialog_lists.h"

#include "platform/wide_text.h"

namespace korvane::win32 {
namespace {

// Stops at the first empty part, which is the double NUL, so the unused rest of a large buffer is
// ignored. The views point into the buffer and are valid only as long as it is.
std::vector<std::wstring_view> SplitAtNul(std::wstring_view buffer) {
  std::vector<std::wstring_view> parts;
  std::size_t start = 0;
  while (start < buffer.size() && buffer[start] != L'\0') {
    std::size_t end = buffer.find(L'\0', start);
    if (end == std::wstring_view::npos) end = buffer.size();
    parts.push_back(buffer.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A name typed with a drive or from the root stands for itself, not for a name in the folder.
bool IsAbsolute(std::wstring_view name) {
  return (name.size() >= 2 && name[1] == L':') || (!name.empty() && IsSeparator(name[0]));
}

}  // namespace

std::vector<FilterEntry> FilterEntries(const std::string& filter) {
  const std::wstring wide = WideFromUtf8(filter);
  std::vector<std::wstring> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = wide.find(L'|', start);
    // Without a further bar, npos itself is passed as the count and takes the rest of the text.
    parts.push_back(wide.substr(start, bar == std::wstring::npos ? bar : bar - start));
    if (bar == std::wstring::npos) break;
    start = bar + 1;
  }
  std::vector<FilterEntry> entries;
  // Steps by pairs and leaves out a last part that has no partner: "A|*.a|B" gives one entry.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    entries.push_back({std::move(parts[i]), std::move(parts[i + 1])});
  }
  return entries;
}

std::wstring FilterList(const std::string& filter) {
  std::wstring list;
  for (const FilterEntry& entry : FilterEntries(filter)) {
    list.append(entry.description).push_back(L'\0');
    list.append(entry.patterns).push_back(L'\0');
  }
  if (!list.empty()) list.push_back(L'\0');
  return list;
}

std::vector<std::wstring> SelectedPaths(std::wstring_view buffer) {
  const std::vector<std::wstring_view> parts = SplitAtNul(buffer);
  std::vector<std::wstring> paths;
  if (parts.size() == 1) paths.emplace_back(parts.front());
  if (parts.size() < 2) return paths;
  std::wstring folder(parts.front());
  // A drive root such as "C:\" already ends in a separator. back() is allowed because SplitAtNul
  // yields no empty parts.
  if (!IsSeparator(folder.back())) folder.push_back(L'\\');
  for (std::size_t i = 1; i < parts.size(); ++i) {
    paths.push_back(IsAbsolute(parts[i]) ? std::wstring(parts[i])
                                         : folder + std::wstring(parts[i]));
  }
  return paths;
}

std::wstring FolderOfPath(std::wstring_view path) {
  const std::size_t last = path.find_last_of(L"\\/");
  if (last == std::wstring_view::npos) return {};
  // Without its separator "C:" would mean the drive's current folder. "C:\a.fmc" gives "C:\",
  // "C:\x\a.fmc" gives "C:\x", and "\a.fmc" gives "\".
  const bool drive_root = last == 2 && path[1] == L':';
  return std::wstring(path.substr(0, drive_root || last == 0 ? last + 1 : last));
}

}  // namespace korvane::win32
