/*
 * Gives tests a private folder on disk and helpers to write, read and list files and to locate
 * fixtures. Text paths given to the read and write helpers pass through PathFromText.
 */
#include "support/temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace korvane::testing {

TempFolder::TempFolder() {
#ifdef _WIN32
  // No mkdtemp on Windows: a random name, taken when the folder could be created anew.
  std::random_device seed;
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const auto candidate =
        std::filesystem::temp_directory_path() / ("korvane-test-" + std::to_string(seed()));
    // create_directory returns false when the folder already exists, so a name in use is skipped
    // and the next attempt draws another.
    if (std::filesystem::create_directory(candidate)) path_ = candidate;
  }
  if (path_.empty()) throw std::runtime_error("no temporary folder");
#else
  std::string pattern = (std::filesystem::temp_directory_path() / "korvane-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
#endif
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The overload with an error code reports a failed removal there, not by a filesystem_error
  // thrown out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::string& path) {
  // Binary mode keeps line ends as they are stored on Windows too. A file that cannot be opened
  // reads as an empty string.
  std::ifstream in(PathFromText(path), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::filesystem::create_directories(PathFromText(path).parent_path());
  std::ofstream out(PathFromText(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

#ifndef KORVANE_FIXTURES
// This fallback is relative, so it depends on the working directory of the test run.
#define KORVANE_FIXTURES "tests/fixtures"
#endif

std::string FixturePath(std::string_view name) {
  return (std::filesystem::path(KORVANE_FIXTURES) / name).string();
}

std::vector<std::string> FolderEntryNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(TextFromPath(entry.path().filename()));
  }
  // directory_iterator gives entries in no specified order, so sorting lets tests compare against
  // a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace korvane::testing
