// The portable part of watching folders: file stamps and the polling watcher.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "folder_watch.h"
#include "polling_watcher.h"

namespace korvane {
namespace {

namespace fsys = std::filesystem;

// Counts from the file clock's own epoch, which need not be 1970, so the numbers only compare with
// others made here.
std::int64_t ModifiedNs(const fsys::file_time_type& time) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

// A FIFO, socket or device has no stamp to change; it is reported once, when it is new.
constexpr FileStamp kSpecialFileStamp{0, 0};

// Every regular file below the root, and every FIFO, socket and device, so that those are
// refused rather than never heard of; links are not followed, as in every folder walk.
void WalkTree(const std::string& root, std::map<std::string, FileStamp>& files) {
  std::error_code error;
  fsys::recursive_directory_iterator it(root, fsys::directory_options::skip_permission_denied,
                                        error);
  // A root that does not exist sets error at once and adds nothing, so its files count as new once
  // it appears.
  for (; !error && it != fsys::recursive_directory_iterator(); it.increment(error)) {
    std::error_code ignored;
    const fsys::file_status status = it->symlink_status(ignored);
    if (fsys::is_regular_file(status)) {
      // A file deleted since the iterator reached it has no stamp and is left out.
      if (auto stamp = RegularFileStamp(it->path().string())) files[it->path().string()] = *stamp;
    } else if (fsys::is_fifo(status) || fsys::is_socket(status) || fsys::is_block_file(status) ||
               fsys::is_character_file(status)) {
      files[it->path().string()] = kSpecialFileStamp;
    }
  }
}

}  // namespace

PollingWatcher::PollingWatcher(std::vector<std::string> roots, int interval_ms)
    : roots_(std::move(roots)), interval_(interval_ms) {
  Walk(seen_);
  next_walk_ = std::chrono::steady_clock::now() + interval_;
}

WatchEvents PollingWatcher::Wait(int timeout_ms) {
  WatchEvents events;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // With 2000 ms until the walk and a timeout of 500, three calls sleep out and return nothing;
  // the fourth reaches the due time and walks. An overdue walk starts without sleeping.
  if (next_walk_ > until) {
    std::this_thread::sleep_until(until);
    return events;
  }
  std::this_thread::sleep_until(next_walk_);
  WalkNow(events);
  return events;
}

// What the new root already holds goes straight into seen_, so the next walk reports only later
// changes. The time of that walk stays as it was.
void PollingWatcher::AddRoot(const std::string& root) {
  roots_.push_back(root);
  WalkTree(root, seen_);
}

int PollingWatcher::DueInMs() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      next_walk_ - std::chrono::steady_clock::now());
  // An overdue walk gives 0, since poll would take a negative timeout as waiting without end. Less
  // than a millisecond left also rounds down to 0.
  return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

// A path is reported when it is new or its stamp differs, such as a size going from 10 to 12. A
// deleted file drops out silently and counts as new if it returns.
void PollingWatcher::WalkNow(WatchEvents& events) {
  std::map<std::string, FileStamp> now_seen;
  Walk(now_seen);
  for (const auto& [path, stamp] : now_seen) {
    auto before = seen_.find(path);
    if (before == seen_.end() || !(before->second == stamp)) events.files.push_back(path);
  }
  seen_ = std::move(now_seen);
  // Counted from the end of the walk, so a walk slower than the interval still leaves a pause.
  next_walk_ = std::chrono::steady_clock::now() + interval_;
}

void PollingWatcher::Walk(std::map<std::string, FileStamp>& files) const {
  for (const std::string& root : roots_) WalkTree(root, files);
}

std::unique_ptr<FolderWatcher> MakePollingWatcher(const std::vector<std::string>& roots,
                                                  int interval_ms) {
  return std::make_unique<PollingWatcher>(roots, interval_ms);
}

std::optional<FileStamp> RegularFileStamp(const std::string& path) {
  std::error_code error;
  const fsys::file_status status = fsys::status(path, error);
  if (error || !fsys::is_regular_file(status)) return std::nullopt;
  const std::uintmax_t size = fsys::file_size(path, error);
  if (error) return std::nullopt;
  const fsys::file_time_type modified = fsys::last_write_time(path, error);
  if (error) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(size), ModifiedNs(modified)};
}

std::int64_t FileClockNowNs() { return ModifiedNs(fsys::file_time_type::clock::now()); }

bool SetModifiedNs(const std::string& path, std::int64_t modified_ns) {
  // Rounds toward zero to the clock's tick: with ticks of 100 ns, 250 is stored as 200.
  const auto since_epoch = std::chrono::duration_cast<fsys::file_time_type::duration>(
      std::chrono::nanoseconds(modified_ns));
  std::error_code error;
  fsys::last_write_time(path, fsys::file_time_type(since_epoch), error);
  return !error;
}

bool IsSpecialFile(const std::string& path) {
  std::error_code error;
  const fsys::file_status status = fsys::status(path, error);
  // A missing path is neither a regular file nor a folder, so it must be ruled out by exists.
  return !error && fsys::exists(status) && !fsys::is_regular_file(status) &&
         !fsys::is_directory(status);
}

bool IsExistingFolder(const std::string& path) {
  std::error_code error;
  return fsys::is_directory(path, error);
}

}  // namespace korvane
