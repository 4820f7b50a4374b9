#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// One of count equal parts of a run: several processes, on one host or many, each convert the
// jobs of their own shard of the same command.
struct Shard {
  unsigned index = 0;  // 0 <= index < count
  unsigned count = 1;
  bool operator==(const Shard&) const = default;
};

// "K/N" with 0 <= K < N, both decimal; nothing for any other text.
std::optional<Shard> ParseShard(std::string_view text);

// The names of the Slurm job array's variables that --shard auto reads.
inline constexpr const char* kArrayTaskId = "SLURM_ARRAY_TASK_ID";
inline constexpr const char* kArrayTaskMin = "SLURM_ARRAY_TASK_MIN";
inline constexpr const char* kArrayTaskCount = "SLURM_ARRAY_TASK_COUNT";

// The shard of this task of a Slurm job array: index = TASK_ID - TASK_MIN, count = TASK_COUNT.
// variable answers an environment variable's value, or nullptr when it is not set. On failure
// the usage error names the variables and nothing is returned.
std::optional<Shard> ShardFromJobArray(const std::function<const char*(const char*)>& variable,
                                       std::ostream& err);

// The stable 64-bit hash of a shard key: FNV-1a over its bytes, with every "\" taken as "/"
// so that the same relative target gives the same number on every platform.
std::uint64_t ShardHash(std::string_view key);

// The key of a target: its path relative to root when it lies below root, otherwise the path
// itself. root is a folder without a final separator; empty, it matches nothing.
std::string_view ShardKey(std::string_view target, std::string_view root);

// True when the target belongs to the shard: ShardHash(key) modulo count is its index.
inline bool InShard(const Shard& shard, std::string_view key) {
  return ShardHash(key) % shard.count == shard.index;
}

}  // namespace korvane
