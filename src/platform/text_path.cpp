/*
 * Converts between UTF-8 texts and paths: on Windows the char8_t strings select UTF-8, elsewhere
 * the bytes go through as they are.
 */
#include "text_path.h"

namespace korvane {

std::filesystem::path PathFromText(std::string_view text) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
  return std::filesystem::path(text);
#endif
}

std::string TextFromPath(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
#else
  return path.string();
#endif
}

}  // namespace korvane
