#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvane::bench {

// A realistic FMC drawing of about `size` bytes; the same seed always gives the same bytes.
// About 20 layers with colours, a [CAD] part with lines, arcs in every quadrant, full circles
// in three spellings, points and contour blocks, and a [CAM] part with tool-path blocks.
// Coordinates carry 0 to 6 decimals; lines end in CR LF.
std::string MakeFmcDrawing(std::uint64_t seed, std::size_t size);

// SplitMix64: tiny, fast and the same on every platform (unlike the standard distributions).
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // In [0, n).
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  // In [lo, hi).
  double Uniform(double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(Next() >> 11) * 0x1.0p-53;
  }

 private:
  std::uint64_t state_;
};

}  // namespace korvane::bench
