#pragma once

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/file_system.h"

namespace korvane {

// A file system held in memory, for tests, fuzzing and benchmarks. Any single operation can be
// made to fail. Paths use "/" as separator; a folder exists when it is recorded in `folders` or
// when some file or recorded folder lies below it.
class MemoryFileSystem : public FileSystem {
 public:
  // Every flag makes each call of its operation fail until it is cleared again.
  struct Faults {
    // The Nth Write or WriteJoined call (1-based, counted over all writers of this file system
    // since the last ResetCounters) fails and writes nothing; 0 fails none.
    int fail_write_number = 0;
    bool fail_create = false;
    bool fail_close = false;
    bool fail_append = false;
    bool fail_open_read = false;
    // ReadTextLines keeps the first half of the lines; a ReadingFile fails once it has
    // delivered the first half of the bytes.
    bool fail_read = false;
    bool fail_close_read = false;
    bool fail_open_bytes = false;
    bool fail_write_at = false;
    bool fail_close_bytes = false;
    bool fail_create_folders = false;
    bool fail_replace = false;
    bool fail_delete = false;
    bool fail_list_folder = false;
    bool fail_publish = false;  // a pending file's final rename
  };

  // The error number that injected and refused operations report.
  static constexpr IoResult kInjectedError = EIO;

  std::map<std::string, std::string> files;
  std::set<std::string> folders;
  // A file's modification time as its stamp shows it; without an entry here, the time follows
  // the content (a changed content is a new time), as a write would leave it.
  std::map<std::string, std::int64_t> modified_times;
  // Paths that stand for a FIFO, socket or device: they count as existing, and every read
  // refuses them unopened (kNotRegularFile), as the machine's file system does.
  std::set<std::string> not_regular;
  Faults faults;

  // Pending files that were published with sync set.
  int synced_publishes = 0;

  int write_count() const { return write_count_; }
  void ResetCounters() { write_count_ = 0; }

  // POSIX on every machine, as the paths of the tests are spelled.
  PathStyle Style() const override { return PathStyle::Posix; }

  bool CanOpenForReading(const std::string& path) override;
  ReadStatus ReadTextLines(const std::string& path, TextLines& lines) override;
  // The file is read from `files` as it is at each Read, so that a test can change it midway.
  std::unique_ptr<ReadingFile> OpenForReading(const std::string& path, IoResult& result) override;
  IoResult ReadBytes(const std::string& path, std::size_t max_bytes, std::string& bytes) override;
  std::unique_ptr<TextWriter> CreateText(const std::string& path, IoResult& result) override;
  std::unique_ptr<TextWriter> AppendText(const std::string& path, IoResult& result) override;
  std::unique_ptr<ByteFile> OpenBytesForUpdate(const std::string& path, IoResult& result) override;
  // The pending file lives under a hidden name in `files` until it is published, as on a file
  // system without unnamed files, so that tests can see both names.
  std::unique_ptr<PendingFile> CreatePendingFile(const std::string& path,
                                                 IoResult& result) override;
  IoResult ReplaceFileContent(const std::string& path, std::string_view content) override;
  bool CreateFolders(const std::string& path) override;
  bool DeleteFile(const std::string& path) override;
  bool IsSameFile(const std::string& a, const std::string& b) override;
  bool ListFolder(const std::string& path, std::vector<FolderEntry>& entries) override;

  // True when the path names a folder (recorded or implied by what lies below it).
  bool IsFolder(const std::string& path) const;

 private:
  friend class MemoryTextWriter;
  // Counts one write operation; false when it is the one that has to fail.
  bool CountWrite();

  int write_count_ = 0;
  int pending_count_ = 0;
};

}  // namespace korvane
