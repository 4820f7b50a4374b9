#pragma once

#include <string>

namespace korvane {

// The value of an environment variable as UTF-8 text; empty when it is unset. Windows' narrow
// getenv gives the ANSI code page, which cannot spell every user's folder, so it asks in UTF-16.
std::string EnvironmentText(const char* name);

}  // namespace korvane
