/*
 * Builds hidden sibling names by joining text alone; the disk is not consulted, so a clash shows
 * only when the caller creates the file.
 */
#include "temporary_name.h"

#include <random>

namespace korvane {

namespace {

std::string RandomLetters(int count) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::string letters;
  // The subtraction leaves out the literal's closing zero byte, so indices run from 0 to 35.
  for (int i = 0; i < count; ++i) letters += kLetters[random() % (sizeof(kLetters) - 1)];
  return letters;
}

}  // namespace

std::string PendingSiblingName(std::string_view folder, std::string_view file_name) {
  // Keeps the name to at most 1 + 200 + 20 + 6 = 227 bytes.
  static constexpr std::size_t kLongestEmbeddedName = 200;
  std::string name(folder);
  name += '.';
  name += file_name.substr(0, kLongestEmbeddedName);
  name += ".korvane-unfinished-";
  name += RandomLetters(6);
  return name;
}

std::string ReplacementSiblingName(std::string_view folder) {
  return std::string(folder) + ".korvane-" + RandomLetters(8);
}

}  // namespace korvane
