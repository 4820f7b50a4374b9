#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file_system.h"

namespace korvane {

// What happened below the watched folders since a watcher was asked last.
struct WatchEvents {
  // Files written and closed, or moved in; FIFOs, sockets and devices made or moved in.
  std::vector<std::string> files;
  // Folders created or moved in; they are watched already, and what landed in them before
  // their watch began is the caller's to find by walking them.
  std::vector<std::string> new_folders;
  // Events were lost (the kernel's queue overflowed): the caller walks every folder again.
  bool overflow = false;
  // Watched roots whose watch ended because they were removed; the caller waits for them and
  // calls Rewatch once they are back.
  std::vector<std::string> gone_roots;
  // Folders that could not be watched because they cannot be read; the caller reports them.
  std::vector<std::string> unreadable;
  // Limits met, each said once: the caller reports them.
  std::vector<std::string> notes;
};

// Watches folder trees for files that arrive.
class FolderWatcher {
 public:
  virtual ~FolderWatcher() = default;
  // Waits up to timeout_ms for something to happen, and returns what did (perhaps nothing).
  virtual WatchEvents Wait(int timeout_ms) = 0;
  // A root that was gone is back: its tree is watched anew. What is in it already is the
  // caller's to find by walking it.
  virtual void Rewatch(const std::string& root) = 0;
};

// The kernel's notifications (inotify on Linux) for every folder below the roots, folders
// created later included. A folder that gets no watch because the system's limit of watches is
// reached is walked every fallback_poll_ms instead, with the folders below it. nullptr, with
// error set, where notifications cannot be had.
std::unique_ptr<FolderWatcher> MakeNotifyingWatcher(const std::vector<std::string>& roots,
                                                    int fallback_poll_ms, std::string& error);

// Walks the trees every interval_ms and reports the files that are new or changed since the
// walk before (the first walk only takes note). Works on every file system.
std::unique_ptr<FolderWatcher> MakePollingWatcher(const std::vector<std::string>& roots,
                                                  int interval_ms);

// Whether the folder lies on a network file system (NFS, SMB/CIFS), where the kernel does not
// see what other machines write, so that only polling finds their files.
bool IsOnNetworkFileSystem(const std::string& folder);

// The stamp of a regular file (links followed); nothing for anything else or nothing at all.
std::optional<FileStamp> RegularFileStamp(const std::string& path);

// Now on the clock of the stamps' modification times, in nanoseconds.
std::int64_t FileClockNowNs();

// Sets the file's modification time, on the clock of the stamps; false when that fails.
bool SetModifiedNs(const std::string& path, std::int64_t modified_ns);

// Whether the path names something that is neither a regular file nor a folder (links
// followed): a FIFO, socket or device, which is never to be opened as a drawing.
bool IsSpecialFile(const std::string& path);

// Whether the path names a folder (links followed).
bool IsExistingFolder(const std::string& path);

}  // namespace korvane
