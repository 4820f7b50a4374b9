/*
 * Keeps for each path its last stamp and the time since which that stamp has held; Saw updates
 * them, TakeSettled removes the paths that have been quiet long enough, and NextDue tells a caller
 * how long it may wait.
 */
#include "settle_tracker.h"

namespace korvane {

void SettleTracker::Saw(const std::string& path, const FileStamp& stamp, std::int64_t now_ms) {
  auto [it, inserted] = files_.try_emplace(path, Sighting{stamp, now_ms});
  // An equal stamp keeps the older time, so repeated looks do not delay settling. With a settle
  // time of 2000, a file first seen at 1000 and changed at 1500 is due at 3500.
  if (!inserted && !(it->second.stamp == stamp)) it->second = Sighting{stamp, now_ms};
}

void SettleTracker::Forget(const std::string& path) { files_.erase(path); }

std::vector<std::string> SettleTracker::TakeSettled(std::int64_t now_ms) {
  std::vector<std::string> settled;
  for (auto it = files_.begin(); it != files_.end();) {
    if (now_ms - it->second.unchanged_since_ms >= settle_ms_) {
      settled.push_back(it->first);
      it = files_.erase(it);
    } else {
      ++it;
    }
  }
  return settled;
}

std::optional<std::int64_t> SettleTracker::NextDue() const {
  std::optional<std::int64_t> due;
  for (const auto& [path, sighting] : files_) {
    const std::int64_t at = sighting.unchanged_since_ms + settle_ms_;
    if (!due || at < *due) due = at;
  }
  return due;
}

std::vector<std::string> SettleTracker::Tracked() const {
  std::vector<std::string> paths;
  paths.reserve(files_.size());
  for (const auto& [path, sighting] : files_) paths.push_back(path);
  return paths;
}

}  // namespace korvane
