#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_path.h"

namespace korvane::testing {

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Path of a name inside the folder, as a program text spelled as the system spells paths: a
  // name's "/" becomes "\\" on Windows, as in the full paths that the programs print.
  std::string operator/(std::string_view name) const {
    return TextFromPath(path_ / PathFromText(name).make_preferred());
  }

 private:
  std::filesystem::path path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);
std::string FixturePath(std::string_view name);
// The names of the entries of a folder, sorted.
std::vector<std::string> FolderEntryNames(const std::filesystem::path& folder);

}  // namespace korvane::testing
