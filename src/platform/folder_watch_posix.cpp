// inotify: one watch per folder, added for every folder below the roots and for each folder
// that appears later.
#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "folder_watch.h"
#include "polling_watcher.h"

namespace korvane {
namespace {

// Magic numbers of the network file systems (statfs(2)).
constexpr long kNfsMagic = 0x6969;
constexpr long kSmbMagic = 0x517B;
constexpr long kCifsMagic = 0xFF534D42;
constexpr long kSmb2Magic = 0xFE534D42;

// Moves out are watched as well: a watch follows its folder wherever it goes, so a folder moved
// out of the tree would otherwise go on reporting under its old path and hold its watches.
constexpr std::uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_MOVE_SELF | IN_CREATE | IN_ONLYDIR;

std::string Join(const std::string& folder, const char* name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

bool IsSpecialEntry(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) ||
                                               S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode));
}

// A number from a file of /proc/sys; nothing when it cannot be read.
std::optional<long long> KernelSetting(const char* file) {
  std::ifstream in(file);
  long long value = 0;
  if (in >> value) return value;
  return std::nullopt;
}

// Which limit of watches was met, with its value: the system's, or the smaller one of the user
// namespace the program runs in (a container's).
std::string WatchLimitText() {
  const std::optional<long long> system = KernelSetting("/proc/sys/fs/inotify/max_user_watches");
  const std::optional<long long> space = KernelSetting("/proc/sys/user/max_inotify_watches");
  if (space && (!system || *space < *system)) {
    return "user.max_inotify_watches = " + std::to_string(*space);
  }
  return "fs.inotify.max_user_watches = " + (system ? std::to_string(*system) : "?");
}

class NotifyingWatcher : public FolderWatcher {
 public:
  NotifyingWatcher(int fd, int fallback_poll_ms)
      : fd_(fd), fallback_poll_ms_(fallback_poll_ms), fallback_({}, fallback_poll_ms) {}
  ~NotifyingWatcher() override { ::close(fd_); }

  void Rewatch(const std::string& root) override { WatchTree(root, nullptr); }

  void WatchRoot(const std::string& root) {
    roots_.insert(root);
    WatchTree(root, nullptr);
  }

  // Watches folder and every folder below it; the folders found below are added to found.
  void WatchTree(const std::string& folder, std::vector<std::string>* found) {
    // The watch comes before the listing: a subfolder created in between is then in the listing,
    // in an event or in both. Adding a watch for a folder already watched returns the same number,
    // so the second time only rewrites its entry.
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), kFolderEvents);
    if (wd < 0) {
      NoteFailure(folder, errno);
      return;
    }
    folders_[wd] = folder;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      const std::string path = Join(folder, entry->d_name);
      struct stat info;
      // lstat keeps out links to folders, which could otherwise lead the recursion in a circle.
      if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
      if (found) found->push_back(path);
      WatchTree(path, found);
    }
    ::closedir(dir);
  }

  WatchEvents Wait(int timeout_ms) override {
    WatchEvents events;
    if (!fallback_.Empty()) timeout_ms = std::min(timeout_ms, fallback_.DueInMs());
    pollfd wait{fd_, POLLIN, 0};
    if (::poll(&wait, 1, timeout_ms) > 0) ReadEvents(events);
    if (!fallback_.Empty() && fallback_.DueInMs() == 0) fallback_.WalkNow(events);
    Hand(notes_, events.notes);
    Hand(unreadable_, events.unreadable);
    return events;
  }

 private:
  static void Hand(std::vector<std::string>& from, std::vector<std::string>& to) {
    for (std::string& item : from) to.push_back(std::move(item));
    from.clear();
  }

  void ReadEvents(WatchEvents& events) {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        Take(*event, events);
      }
    }
  }

  void Take(const inotify_event& event, WatchEvents& events) {
    if (event.mask & IN_Q_OVERFLOW) {
      events.overflow = true;
      return;
    }
    if (event.mask & IN_IGNORED) {
      auto gone = folders_.find(event.wd);
      if (gone == folders_.end()) return;
      if (roots_.contains(gone->second)) events.gone_roots.push_back(gone->second);
      folders_.erase(gone);
      return;
    }
    auto folder = folders_.find(event.wd);
    if (folder == folders_.end()) return;
    if (event.mask & IN_MOVE_SELF) {
      // A folder below a root is let go by its parent's event; a root itself is gone from its
      // place, even if a folder of the same name is made there at once.
      const std::string moved = folder->second;
      if (!roots_.contains(moved)) return;
      Unwatch(moved);
      events.gone_roots.push_back(moved);
      return;
    }
    if (event.len == 0) return;
    const std::string path = Join(folder->second, event.name);
    if (event.mask & IN_ISDIR) {
      // Moved within the tree, it is watched again under its new name by the IN_MOVED_TO that
      // follows, and walked there.
      if (event.mask & IN_MOVED_FROM) Unwatch(path);
      if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
        events.new_folders.push_back(path);
        WatchTree(path, &events.new_folders);
      }
    } else if (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) {
      events.files.push_back(path);
    } else if ((event.mask & IN_CREATE) && IsSpecialEntry(path)) {
      // A FIFO made in place is never written and closed; the caller refuses it.
      events.files.push_back(path);
    }
  }

  // Ends the watches of folder and of every folder below it.
  void Unwatch(const std::string& folder) {
    const std::string below = folder.ends_with('/') ? folder : folder + "/";
    for (auto it = folders_.begin(); it != folders_.end();) {
      if (it->second == folder || it->second.starts_with(below)) {
        // Its IN_IGNORED then finds no folder and is passed over.
        ::inotify_rm_watch(fd_, it->first);
        it = folders_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // A folder without a watch: past the limit of watches it is polled with the folders below it
  // (said once); one that cannot be read is the caller's to report.
  void NoteFailure(const std::string& folder, int error) {
    if (error == ENOSPC) {
      if (!limit_noted_) {
        notes_.push_back("the inotify watch limit (" + WatchLimitText() + ") is reached; " +
                         folder + " and the folders without a watch after it are polled every " +
                         SecondsText(fallback_poll_ms_) + " s");
      }
      limit_noted_ = true;
      fallback_.AddRoot(folder);
      return;
    }
    if (error == EACCES) {
      unreadable_.push_back(folder);
      return;
    }
    notes_.push_back("cannot watch " + folder + ": " + std::strerror(error));
  }

  static std::string SecondsText(int ms) {
    std::string text = std::to_string(ms / 1000.0);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.')) text.pop_back();
    return text;
  }

  int fd_;
  int fallback_poll_ms_;
  PollingWatcher fallback_;
  std::vector<std::string> unreadable_;
  std::map<int, std::string> folders_;
  std::set<std::string> roots_;
  std::vector<std::string> notes_;
  bool limit_noted_ = false;
};

}  // namespace

std::unique_ptr<FolderWatcher> MakeNotifyingWatcher(const std::vector<std::string>& roots,
                                                    int fallback_poll_ms, std::string& error) {
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    error = std::string("inotify is not available: ") + std::strerror(errno);
    return nullptr;
  }
  auto watcher = std::make_unique<NotifyingWatcher>(fd, fallback_poll_ms);
  for (const std::string& root : roots) watcher->WatchRoot(root);
  return watcher;
}

bool IsOnNetworkFileSystem(const std::string& folder) {
  struct statfs info;
  // A folder that cannot be queried counts as local.
  if (::statfs(folder.c_str(), &info) != 0) return false;
  const long type = static_cast<long>(info.f_type);
  return type == kNfsMagic || type == kSmbMagic || type == kCifsMagic || type == kSmb2Magic;
}

}  // namespace korvane
