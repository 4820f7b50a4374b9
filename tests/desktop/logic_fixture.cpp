/*
 * Picks the lines with a given prefix out of the in-memory run log, so that tests can compare
 * them.
 */
#include "logic_fixture.h"

namespace korvane::testing {

std::vector<std::string> LogicTest::LogLinesStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  const auto it = fs.files.find(kLogFile);
  if (it == fs.files.end()) return found;
  const std::string& text = it->second;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    // A last line without a line end runs to the end of the text; start then passes the size and
    // the loop stops.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    start = end + 2;
  }
  return found;
}

}  // namespace korvane::testing
