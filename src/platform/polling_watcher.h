#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "folder_watch.h"

namespace korvane {

// Walks folder trees every interval and reports the files that are new or changed since the
// walk before. The notifying watcher uses one for the folders it could not watch.
class PollingWatcher : public FolderWatcher {
 public:
  // The first walk only takes note of what is there.
  PollingWatcher(std::vector<std::string> roots, int interval_ms);

  WatchEvents Wait(int timeout_ms) override;
  // Every walk covers each root as it is then; one that came back needs nothing more.
  void Rewatch(const std::string&) override {}

  // Adds a tree to the walks; its files as they are now are taken note of.
  void AddRoot(const std::string& root);
  bool Empty() const { return roots_.empty(); }
  // Milliseconds until the next walk is due, at least 0.
  int DueInMs() const;
  // Walks the trees now and adds what is new or changed to events.
  void WalkNow(WatchEvents& events);

 private:
  void Walk(std::map<std::string, FileStamp>& files) const;

  std::vector<std::string> roots_;
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point next_walk_;
  std::map<std::string, FileStamp> seen_;
};

}  // namespace korvane
