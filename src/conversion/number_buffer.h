#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korvane {

// Reusable room for the texts of FormatNumber, so that writing millions of numbers allocates
// nothing. Magnitudes below 2^63 use the fixed array; larger ones (all integer digits of a
// long double may run to thousands) and non-finite values use the string, which keeps its
// capacity between calls.
class NumberBuffer {
 public:
  // The text of FormatNumber(x); valid until the next call on this buffer.
  std::string_view Format(long double x);
  std::string_view Format(double x);

 private:
  std::array<char, 48> small_;
  std::string large_;
};

}  // namespace korvane
