#pragma once

#include <string>

namespace korvane {

// The text of the help window: how to use the program, and where its run log lies.
std::string ShortDescriptionText(const std::string& log_file_name);

}  // namespace korvane
