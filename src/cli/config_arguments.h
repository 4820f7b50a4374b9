#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class FileSystem;

// korvane-convert --config FILE: the file stands for arguments, so that a service keeps its
// folders and options in a file of its own. Each line is one argument as on the command line:
// "--name" or "--name value" (the value is the rest of the line after the blanks that follow the
// name, spaces included), or, when it does not begin with "-", one SOURCE, the whole line. Blanks
// around a line, empty lines and lines beginning with # are left out. No shell reads the file:
// quotes, $, ~ and * stand for themselves.

// The arguments of a config file's text; on an error nothing, and error says which line is wrong.
std::optional<std::vector<std::string>> ConfigFileArguments(std::string_view text,
                                                            std::string& error);

// args with each "--config FILE" (or "--config=FILE") replaced by the arguments of that file.
// Returns nothing when the run goes on; otherwise the exit status, after the reason went to err.
std::optional<int> ExpandConfigFiles(const std::vector<std::string>& args, FileSystem& fs,
                                     std::vector<std::string>& expanded, std::ostream& err);

}  // namespace korvane
