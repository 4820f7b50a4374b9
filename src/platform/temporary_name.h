#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Hidden names beside a file for content that is written before it replaces the file. Their
// random letters come from one generator per thread, seeded by the system; the caller tries
// again with a new name when one is taken.

// A pending file's name in folder (its text up to and including the last separator) beside
// the target file_name: the target's name first, so that whoever finds one that a crash left
// behind sees what it is. The embedded name is cut so that the whole stays within a file
// name's length limit.
std::string PendingSiblingName(std::string_view folder, std::string_view file_name);

// The name in folder under which a file's complete new content is written before it replaces
// the file.
std::string ReplacementSiblingName(std::string_view folder);

}  // namespace korvane
