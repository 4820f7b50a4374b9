/*
 * Splits a run into shards without any contact between the processes. A shard comes either from
 * K/N text or from the job array variables, and both ways end in the same range checks. Which
 * shard a target belongs to depends only on the hash of its key, so processes that use the same
 * count and the same keys agree on the split.
 */
#include "shard.h"

#include <charconv>
#include <ostream>

namespace korvane {
namespace {

// A whole decimal number and nothing else: no sign, no blank, no suffix.
std::optional<long long> WholeNumber(std::string_view text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that does not fit, so stop != end is what refuses text
  // such as "12x" or "2/3".
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

constexpr unsigned kMostShards = 1u << 20;

}  // namespace

std::optional<Shard> ParseShard(std::string_view text) {
  const std::size_t slash = text.find('/');
  // from_chars would read a leading minus for a signed type. Without this check "-1/4" would pass
  // the range test below and turn into a huge unsigned index.
  if (slash == std::string_view::npos || text.find_first_of("+-") != std::string_view::npos) {
    return std::nullopt;
  }
  const auto index = WholeNumber(text.substr(0, slash));
  const auto count = WholeNumber(text.substr(slash + 1));
  if (!index || !count || *count < 1 || *count > kMostShards || *index >= *count)
    return std::nullopt;
  return Shard{static_cast<unsigned>(*index), static_cast<unsigned>(*count)};
}

std::optional<Shard> ShardFromJobArray(const std::function<const char*(const char*)>& variable,
                                       std::ostream& err) {
  const char* names[] = {kArrayTaskId, kArrayTaskMin, kArrayTaskCount};
  long long values[3] = {};
  for (int i = 0; i < 3; ++i) {
    const char* text = variable ? variable(names[i]) : nullptr;
    const auto value = text ? WholeNumber(text) : std::nullopt;
    if (!value) {
      err << "korvane-convert: --shard auto needs the Slurm job array variables " << kArrayTaskId
          << ", " << kArrayTaskMin << " and " << kArrayTaskCount << "; " << names[i]
          << (text ? " is not a number" : " is not set")
          << " (run it as a task of sbatch --array, or give --shard K/N)\n";
      return std::nullopt;
    }
    values[i] = *value;
  }
  // Arrays need not start at 0: for tasks 5 to 8, task 7 gives index 7 - 5 = 2 of count 4.
  const long long index = values[0] - values[1];
  const long long count = values[2];
  if (count < 1 || count > kMostShards || index < 0 || index >= count) {
    err << "korvane-convert: --shard auto: " << kArrayTaskId << " - " << kArrayTaskMin << " = "
        << index << " is not below " << kArrayTaskCount << " = " << count
        << "; give the array as one range without steps (e.g. --array=0-15)\n";
    return std::nullopt;
  }
  return Shard{static_cast<unsigned>(index), static_cast<unsigned>(count)};
}

std::uint64_t ShardHash(std::string_view key) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (char c : key) {
    if (c == '\\') c = '/';
    // Whether char is signed differs between platforms; the cast keeps bytes above 127 from being
    // sign-extended and changing the hash.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

std::string_view ShardKey(std::string_view target, std::string_view root) {
  const auto is_separator = [](char c) { return c == '/' || c == '\\'; };
  // The prefix must end at a separator: below "/data/in", "/data/in/a" gives "a", while
  // "/data/input/a" stays whole. The size test comes first because target[root.size()] is read
  // afterwards.
  if (root.empty() || target.size() <= root.size() || target.compare(0, root.size(), root) != 0 ||
      !(is_separator(target[root.size()]) || is_separator(root.back()))) {
    return target;
  }
  // The result is a view into target, so it is valid only as long as the text behind target.
  std::string_view rest = target.substr(root.size());
  while (!rest.empty() && is_separator(rest.front())) rest.remove_prefix(1);
  return rest.empty() ? target : rest;
}

}  // namespace korvane
