#pragma once

// The reader's rule for the code of a block's first line, read plainly, for the tests that hold
// the reader's faster search against it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace korvane::testing {

// Every bracket word with its code, in table order.
inline constexpr std::array<std::pair<std::string_view, std::int32_t>, 17> kBracketWords{{
    {"[KONTANFG]", 1000},
    {"[KONTENDE]", 1001},
    {"[G0]", 1100},
    {"[G1]", 1101},
    {"[G2]", 1102},
    {"[G3]", 1103},
    {"[CAD_F_S]", 2000},
    {"[KO'AB_N2]", 2001},
    {"[N'G1-XYZ]", 2101},
    {"[N'G2R-XY]", 2102},
    {"[N'G3R-XY]", 2103},
    {"[NCAD400]", 400},
    {"[NCAD403]", 403},
    {"[NCAD404]", 404},
    {"[LAYER]", 5000},
    {"[CAD]", 5001},
    {"[CAM]", 5002},
}};

// Upper-case the line's ASCII letters, then every word of the table that occurs anywhere in it
// sets the code, so the latest word in the table wins; 0 when none occurs.
inline std::int32_t PlainRuleCode(std::string line) {
  for (char& c : line) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  std::int32_t code = 0;
  for (const auto& [word, word_code] : kBracketWords) {
    if (line.find(word) != std::string::npos) code = word_code;
  }
  return code;
}

}  // namespace korvane::testing
