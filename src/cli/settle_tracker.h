#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace korvane {

// Decides when an arrived file is complete: once its size and modification time have stayed
// the same for the settle time, so that a file still being written or copied in pieces is never
// converted half-way. Pure bookkeeping: the caller looks at the files and says what it saw when;
// times are milliseconds of any steady clock.
class SettleTracker {
 public:
  explicit SettleTracker(std::int64_t settle_ms) : settle_ms_(settle_ms) {}

  // The file was seen with this stamp at now_ms. A new file, or a changed stamp, starts its
  // settle time anew.
  void Saw(const std::string& path, const FileStamp& stamp, std::int64_t now_ms);
  // The file is gone before it settled: it is forgotten.
  void Forget(const std::string& path);
  // The files whose stamp has not changed for the settle time up to now_ms, in path order;
  // they are no longer tracked.
  std::vector<std::string> TakeSettled(std::int64_t now_ms);
  // When the earliest tracked file settles if it does not change again; nothing when none is
  // tracked.
  std::optional<std::int64_t> NextDue() const;
  // The files tracked, to be looked at again before TakeSettled.
  std::vector<std::string> Tracked() const;
  bool Empty() const { return files_.empty(); }
  std::size_t Count() const { return files_.size(); }
  std::int64_t SettleMs() const { return settle_ms_; }

 private:
  struct Sighting {
    FileStamp stamp;
    std::int64_t unchanged_since_ms = 0;
  };
  std::int64_t settle_ms_;
  std::map<std::string, Sighting> files_;
};

}  // namespace korvane
