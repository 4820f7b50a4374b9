#pragma once

// The pure part of the file dialogs: the program's filter text turned into the list the
// common dialogs take, and the dialog's selection buffer turned into full paths.

#include <string>
#include <string_view>
#include <vector>

namespace korvane::win32 {

// One entry of a filter: what the dialog shows, and the patterns it applies ("*.fmc;*.dxf").
struct FilterEntry {
  std::wstring description;
  std::wstring patterns;
};

// The pairs of "Desc|*.x|Other|*.*"; a description without its pattern is dropped.
std::vector<FilterEntry> FilterEntries(const std::string& filter);

// "Desc|*.x|Other|*.*" as "Desc\0*.x\0Other\0*.*\0\0": each pair's description and pattern
// end in a NUL, the list in one more. A description without its pattern is dropped; no pair
// at all gives an empty text (the dialog then shows no filter). Several patterns of one entry
// keep their ";", which the dialog reads as they are.
std::wstring FilterList(const std::string& filter);

// The file names in an open dialog's buffer: one full path, or with multi-select the folder
// followed by the names in it, each ended by a NUL, the whole list by one more.
std::vector<std::wstring> SelectedPaths(std::wstring_view buffer);

// The folder a path lies in: up to its last "\" or "/", which stays only at a drive's root.
std::wstring FolderOfPath(std::wstring_view path);

}  // namespace korvane::win32
