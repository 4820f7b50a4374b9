#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing {

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Path of a name inside the folder, as text.
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);
std::string FixturePath(std::string_view name);
// The names of the entries of a folder, sorted.
std::vector<std::string> FolderEntryNames(const std::filesystem::path& folder);

}  // namespace korvane::testing
