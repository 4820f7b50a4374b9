#pragma once

#include <string>

namespace korvane::testing {

// Expects a written DXF document to equal tests/fixtures/golden/<golden_name>.dxf byte for
// byte; on a difference the failure names the first line that differs.
void ExpectGolden(const std::string& actual, const std::string& golden_name);

// Line number (1-based) and texts of the first line where two files differ, for a readable
// failure message.
std::string FirstDifference(const std::string& actual, const std::string& expected);

}  // namespace korvane::testing
