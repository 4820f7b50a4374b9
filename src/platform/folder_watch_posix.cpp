// inotify: one watch per folder, added for every folder below the roots and for each folder
// that appears later.
#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "folder_watch.h"

namespace korvane {
namespace {

// Magic numbers of the network file systems (statfs(2)).
constexpr long kNfsMagic = 0x6969;
constexpr long kSmbMagic = 0x517B;
constexpr long kCifsMagic = 0xFF534D42;
constexpr long kSmb2Magic = 0xFE534D42;

// IN_CREATE is there for folders: Take passes over it for files, which count once their writer
// closes them. IN_ONLYDIR makes adding a watch fail for anything but a folder.
constexpr std::uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ONLYDIR;

std::string Join(const std::string& folder, const char* name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// Owns the inotify descriptor; closing it drops every watch. folders_ turns the watch number of an
// event back into a path, since events carry only the name inside the folder.
class NotifyingWatcher : public FolderWatcher {
 public:
  explicit NotifyingWatcher(int fd) : fd_(fd) {}
  ~NotifyingWatcher() override { ::close(fd_); }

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
    // Notes left by the first WatchTree calls go out even when this wait times out.
    events.notes.swap(notes_);
    pollfd wait{fd_, POLLIN, 0};
    if (::poll(&wait, 1, timeout_ms) <= 0) return events;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      // The descriptor is non-blocking, so an empty queue ends the loop with an error instead of
      // hanging.
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Events vary in length: a 16-byte header with a padded name of 16 bytes moves at by 32.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        Take(*event, events);
      }
    }
    for (std::string& note : notes_) events.notes.push_back(std::move(note));
    notes_.clear();
    return events;
  }

 private:
  void Take(const inotify_event& event, WatchEvents& events) {
    // An overflow event belongs to no watch, so it must be handled before the lookup.
    if (event.mask & IN_Q_OVERFLOW) {
      events.overflow = true;
      return;
    }
    if (event.mask & IN_IGNORED) {
      folders_.erase(event.wd);
      return;
    }
    auto folder = folders_.find(event.wd);
    if (folder == folders_.end() || event.len == 0) return;
    const std::string path = Join(folder->second, event.name);
    if (event.mask & IN_ISDIR) {
      if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
        events.new_folders.push_back(path);
        WatchTree(path, &events.new_folders);
      }
    } else if (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) {
      events.files.push_back(path);
    }
  }

  void NoteFailure(const std::string& folder, int error) {
    if (error == ENOSPC) {
      // Later folders that meet the limit add no further note.
      if (!limit_noted_) {
        notes_.push_back("the inotify watch limit (fs.inotify.max_user_watches) is reached; " +
                         folder + " and folders after it are not watched");
      }
      limit_noted_ = true;
      return;
    }
    notes_.push_back("cannot watch " + folder + ": " + std::strerror(error));
  }

  int fd_;
  std::map<int, std::string> folders_;
  std::vector<std::string> notes_;
  bool limit_noted_ = false;
};

}  // namespace

std::unique_ptr<FolderWatcher> MakeNotifyingWatcher(const std::vector<std::string>& roots,
                                                    std::string& error) {
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    error = std::string("inotify is not available: ") + std::strerror(errno);
    return nullptr;
  }
  auto watcher = std::make_unique<NotifyingWatcher>(fd);
  // A root that cannot be watched leaves a note for the first Wait and does not stop the others.
  // Folders present from the start are not reported as new, hence nullptr.
  for (const std::string& root : roots) watcher->WatchTree(root, nullptr);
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
