// Writes realistic FMC drawings for the benchmarks: one file of a requested size, or a folder
// of many small parts. The same seed always gives the same bytes.
//
//   make_fmc --seed N --size BYTES FILE
//   make_fmc --seed N --files COUNT --size BYTES FOLDER     (BYTES per file)
//
// What a drawing holds: see fmc_generator.h.

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fmc_generator.h"

namespace {

using korvane::bench::MakeFmcDrawing;
using korvane::bench::Random;

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// Accepts a plain byte count or one with a K, M or G suffix (powers of 1000).
bool ParseSize(const char* text, std::size_t& size) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || value <= 0) return false;
  double scale = 1;
  if (*end == 'K' || *end == 'k') scale = 1e3, ++end;
  else if (*end == 'M' || *end == 'm') scale = 1e6, ++end;
  else if (*end == 'G' || *end == 'g') scale = 1e9, ++end;
  if (*end != '\0') return false;
  size = static_cast<std::size_t>(value * scale);
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: make_fmc [--seed N] --size BYTES FILE\n"
               "       make_fmc [--seed N] --files COUNT --size BYTES FOLDER\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1;
  std::size_t size = 0;
  long files = 0;
  const char* target = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--size" && i + 1 < argc) {
      if (!ParseSize(argv[++i], size)) return Usage();
    } else if (arg == "--files" && i + 1 < argc) {
      files = std::strtol(argv[++i], nullptr, 10);
      if (files <= 0) return Usage();
    } else if (!arg.empty() && arg.front() != '-' && !target) {
      target = argv[i];
    } else {
      return Usage();
    }
  }
  if (!target || size == 0) return Usage();

  if (files == 0) {
    if (!WriteFile(target, MakeFmcDrawing(seed, size))) {
      std::fprintf(stderr, "make_fmc: cannot write %s: %s\n", target, std::strerror(errno));
      return 1;
    }
    return 0;
  }
  if (::mkdir(target, 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "make_fmc: cannot create %s: %s\n", target, std::strerror(errno));
    return 1;
  }
  for (long i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/part_%05ld.fmc", i + 1);
    // Every part gets its own stream, and parts vary in size around the requested one.
    Random sizes(seed * 1000003 + static_cast<std::uint64_t>(i));
    const std::size_t part_size =
        size / 2 + static_cast<std::size_t>(sizes.Below(static_cast<int>(size)));
    const std::string path = std::string(target) + name;
    if (!WriteFile(path, MakeFmcDrawing(sizes.Next(), part_size))) {
      std::fprintf(stderr, "make_fmc: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
