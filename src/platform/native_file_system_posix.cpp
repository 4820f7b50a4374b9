// The machine's own file system through POSIX calls. Every failure becomes an errno value;
// nothing here throws.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>

#include "file_system.h"
#include "huge_pages.h"
#include "path_style.h"

namespace korvane {

namespace {

// Big enough that a caller's unit of work of many small writes usually leaves in one write(2).
constexpr std::size_t kWriteBufferSize = 256 * 1024;
constexpr std::size_t kReadChunk = 64 * 1024;

int LastError() { return errno != 0 ? errno : EIO; }

// Writes all bytes, continuing after partial writes and interrupted calls.
IoResult WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    if (written == 0) return EIO;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

IoResult PwriteAll(int fd, std::uint64_t offset, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    if (written == 0) return EIO;
    data += written;
    size -= static_cast<std::size_t>(written);
    offset += static_cast<std::uint64_t>(written);
  }
  return 0;
}

IoResult CloseFd(int fd) {
  // On Linux the descriptor is gone even when close reports EINTR; never retry.
  return ::close(fd) == 0 ? 0 : LastError();
}

int OpenFd(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

class NativeTextWriter : public TextWriter {
 public:
  explicit NativeTextWriter(int fd) : fd_(fd), buffer_(new char[kWriteBufferSize]) {
    room_ = buffer_.get();
    room_end_ = buffer_.get() + kWriteBufferSize;
  }

  ~NativeTextWriter() override {
    if (fd_ >= 0) Close();
  }

  void Write(std::string_view bytes) override {
    if (fd_ < 0) {
      Fail(EBADF);
      return;
    }
    if (bytes.size() > Free()) Flush();
    if (bytes.size() >= kWriteBufferSize) {
      Fail(WriteAll(fd_, bytes.data(), bytes.size()));
      return;
    }
    std::memcpy(room_, bytes.data(), bytes.size());
    room_ += bytes.size();
  }

  void WriteJoined(std::string_view first, std::string_view second) override {
    Write(first);
    Write(second);
  }

  IoResult TakeIoResult(bool flush) override {
    if (flush) Flush();
    IoResult result = pending_;
    pending_ = 0;
    return result;
  }

  // A failure that no unit took yet is reported here too, so that no lost write goes unnoticed.
  IoResult Close() override {
    if (fd_ < 0) return EBADF;
    Flush();
    IoResult close_result = CloseFd(fd_);
    fd_ = -1;
    // No room any more: every later write goes through Write, which fails.
    room_end_ = room_;
    IoResult result = pending_ != 0 ? pending_ : close_result;
    pending_ = 0;
    return result;
  }

 private:
  std::size_t Used() const { return static_cast<std::size_t>(room_ - buffer_.get()); }
  std::size_t Free() const { return kWriteBufferSize - Used(); }

  void Flush() {
    if (Used() == 0 || fd_ < 0) return;
    Fail(WriteAll(fd_, buffer_.get(), Used()));
    room_ = buffer_.get();
  }

  // The first failure stays pending until it is taken.
  void Fail(IoResult result) {
    if (pending_ == 0) pending_ = result;
  }

  int fd_;
  std::unique_ptr<char[]> buffer_;
  IoResult pending_ = 0;
};

class NativeByteFile : public ByteFile {
 public:
  explicit NativeByteFile(int fd) : fd_(fd) {}
  ~NativeByteFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  IoResult WriteAt(std::uint64_t offset, std::string_view bytes) override {
    if (fd_ < 0) return EBADF;
    return PwriteAll(fd_, offset, bytes.data(), bytes.size());
  }

  IoResult Close() override {
    if (fd_ < 0) return EBADF;
    IoResult result = CloseFd(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Reads until the end of the file, a Ctrl+Z (nothing after it counts) or max_bytes.
IoResult ReadContent(int fd, std::size_t size_hint, std::size_t max_bytes, bool stop_at_eof_mark,
                     std::string& content) {
  content.clear();
  std::size_t used = 0;
  content.resize(std::min(max_bytes, std::max(size_hint + 1, kReadChunk)));
  for (;;) {
    if (used == max_bytes) break;
    if (used == content.size()) content.resize(std::min(max_bytes, content.size() * 2));
    ssize_t got = ::read(fd, content.data() + used, content.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = LastError();
      content.resize(used);
      return error;
    }
    if (got == 0) break;
    const char* chunk = content.data() + used;
    used += static_cast<std::size_t>(got);
    if (stop_at_eof_mark && std::memchr(chunk, 0x1A, static_cast<std::size_t>(got))) break;
  }
  content.resize(used);
  return 0;
}

// Like ReadContent, into room that is not zeroed first; reading stops after a Ctrl+Z.
IoResult ReadRawContent(int fd, std::size_t size_hint, RawContent& content) {
  std::size_t capacity = std::max(size_hint + 1, kReadChunk);
  content.bytes = AllocateHugePageBuffer(capacity);
  content.size = 0;
  if (!content.bytes) return ENOMEM;
  for (;;) {
    if (content.size == capacity) {
      // The file grew or its size was unknown: move to twice the room.
      HugePageBuffer larger = AllocateHugePageBuffer(capacity * 2);
      if (!larger) return ENOMEM;
      std::memcpy(larger.get(), content.bytes.get(), content.size);
      content.bytes = std::move(larger);
      capacity *= 2;
    }
    ssize_t got = ::read(fd, content.bytes.get() + content.size, capacity - content.size);
    if (got < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    if (got == 0) return 0;
    const char* chunk = content.bytes.get() + content.size;
    content.size += static_cast<std::size_t>(got);
    if (std::memchr(chunk, 0x1A, static_cast<std::size_t>(got))) return 0;
  }
}

// A file read from start to end; its stamp is taken right after the open.
class NativeReadingFile : public ReadingFile {
 public:
  NativeReadingFile(int fd, const FileStamp& stamp) : fd_(fd), stamp_(stamp) {}
  ~NativeReadingFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  const FileStamp& Stamp() const override { return stamp_; }

  IoResult Read(char* bytes, std::size_t max_bytes, std::size_t& got) override {
    got = 0;
    for (;;) {
      const ssize_t read = ::read(fd_, bytes, max_bytes);
      if (read >= 0) {
        got = static_cast<std::size_t>(read);
        return 0;
      }
      if (errno != EINTR) return LastError();
    }
  }

  IoResult Close() override {
    const IoResult result = CloseFd(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
  FileStamp stamp_;
};

std::string JoinName(const std::string& folder, const char* name) {
  std::string path = folder;
  if (!EndsWithSeparator(path, PathStyle::Posix)) path += '/';
  path += name;
  return path;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates a new, empty file beside path with a name that is not taken yet. The mode is given
// to open so that the user's umask applies as it would to the file itself.
int CreateUniqueSibling(const std::string& path, std::string& temp_path) {
  const std::string folder(FolderPart(path, PathStyle::Posix));
  std::random_device seed;
  std::mt19937 random(seed());
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path = folder + ".korvane-";
    for (int i = 0; i < 8; ++i) temp_path += kLetters[random() % (sizeof(kLetters) - 1)];
    int fd = OpenFd(temp_path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A pending file's hidden name beside its target: the target's name first, so that whoever
// finds one that a crash left behind sees what it is. The embedded name is cut so that the
// whole stays within a file name's length limit.
std::string PendingSiblingName(const std::string& target) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static constexpr std::size_t kLongestEmbeddedName = 200;
  thread_local std::mt19937 random{std::random_device{}()};
  std::string path(FolderPart(target, PathStyle::Posix));
  path += '.';
  path += FileNamePart(target, PathStyle::Posix).substr(0, kLongestEmbeddedName);
  path += ".korvane-unfinished-";
  for (int i = 0; i < 6; ++i) path += kLetters[random() % (sizeof(kLetters) - 1)];
  return path;
}

// Errors of an O_TMPFILE open that only say the file system (or kernel) has no unnamed files.
bool OffersNoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

IoResult SyncFolderOf(const std::string& path) {
  std::string folder(FolderPart(path, PathStyle::Posix));
  if (folder.empty()) folder = ".";
  const int fd = OpenFd(folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return LastError();
  IoResult result = ::fsync(fd) == 0 ? 0 : LastError();
  const IoResult close_result = CloseFd(fd);
  return result != 0 ? result : close_result;
}

// A new target written through its own descriptor: unnamed (O_TMPFILE) until Publish links it,
// or under a hidden name (temp_path_) that Publish renames onto the target. The writer and the
// patch work on duplicates of the descriptor, so that their closes end only their own use.
class NativePendingFile : public PendingFile {
 public:
  NativePendingFile(int fd, int writer_fd, std::string target, std::string temp_path)
      : fd_(fd), target_(std::move(target)), temp_path_(std::move(temp_path)),
        writer_(std::make_unique<NativeTextWriter>(writer_fd)) {}

  ~NativePendingFile() override {
    writer_.reset();
    if (fd_ >= 0) ::close(fd_);
    if (!published_ && !temp_path_.empty()) ::unlink(temp_path_.c_str());
  }

  TextWriter& Text() override { return *writer_; }

  std::unique_ptr<ByteFile> OpenBytes(IoResult& result) override {
    const int fd = fd_ < 0 ? -1 : ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
      result = fd_ < 0 ? EBADF : LastError();
      return nullptr;
    }
    result = 0;
    return std::make_unique<NativeByteFile>(fd);
  }

  IoResult Publish(bool sync) override {
    if (fd_ < 0 || published_) return EBADF;
    IoResult result = 0;
    if (sync && ::fsync(fd_) != 0) result = LastError();
    if (result == 0 && temp_path_.empty()) result = LinkUnnamed();
    const IoResult close_result = CloseFd(fd_);
    fd_ = -1;
    if (result == 0) result = close_result;
    if (result == 0 && !published_) {
      if (::rename(temp_path_.c_str(), target_.c_str()) == 0) {
        published_ = true;
      } else {
        result = LastError();
      }
    }
    if (result == 0 && sync) result = SyncFolderOf(target_);
    if (result != 0 && published_) {
      // Not durable as asked, or the link's descriptor failed: a failed job keeps no target.
      ::unlink(target_.c_str());
      published_ = false;
      temp_path_.clear();
    }
    return result;
  }

 private:
  // Names the unnamed file: straight by the target's name when there is no file of that name
  // yet, the common case, which leaves no moment in which a crash could strand a second name;
  // otherwise by a hidden name that the rename then moves onto the target.
  IoResult LinkUnnamed() {
    if (LinkTo(target_) == 0) {
      published_ = true;
      return 0;
    }
    if (errno != EEXIST) return LastError();
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = PendingSiblingName(target_);
      if (LinkTo(name) == 0) {
        temp_path_ = name;
        return 0;
      }
      if (errno != EEXIST) return LastError();
    }
    return EEXIST;
  }

  // Through /proc, which needs no privilege; AT_EMPTY_PATH where /proc is missing.
  int LinkTo(const std::string& path) const {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return -1;
    return ::linkat(fd_, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
  }

  int fd_;
  std::string target_;
  std::string temp_path_;
  std::unique_ptr<NativeTextWriter> writer_;
  bool published_ = false;
};

class NativeFileSystem : public FileSystem {
 public:
  explicit NativeFileSystem(const NativeFileSystemOptions& options) : options_(options) {}

  bool CanOpenForReading(const std::string& path) override {
    // Without O_NONBLOCK the open of a FIFO would wait for a writer.
    int fd = OpenFd(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info;
    bool is_folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    bool closed = CloseFd(fd) == 0;
    return closed && !is_folder;
  }

  ReadStatus ReadTextLines(const std::string& path, TextLines& lines) override {
    lines.clear();
    int fd = OpenFd(path, O_RDONLY);
    if (fd < 0) return ReadStatus::OpenFailed;
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
      ::close(fd);
      return ReadStatus::OpenFailed;
    }
    std::size_t size_hint = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
    RawContent content;
    IoResult read_result = ReadRawContent(fd, size_hint, content);
    lines.AssignFileContent(std::move(content));
    IoResult close_result = CloseFd(fd);
    if (read_result != 0) return ReadStatus::ReadFailed;
    if (close_result != 0) return ReadStatus::CloseFailed;
    return ReadStatus::Ok;
  }

  std::unique_ptr<ReadingFile> OpenForReading(const std::string& path, IoResult& result) override {
    int fd = OpenFd(path, O_RDONLY);
    if (fd < 0) {
      result = LastError();
      return nullptr;
    }
    struct stat info;
    const bool stated = ::fstat(fd, &info) == 0;
    if (!stated || S_ISDIR(info.st_mode)) {
      result = stated ? EISDIR : LastError();
      ::close(fd);
      return nullptr;
    }
    // Both passes read the file from start to end.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const FileStamp stamp{static_cast<std::uint64_t>(info.st_size),
                          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                              info.st_mtim.tv_nsec};
    result = 0;
    return std::make_unique<NativeReadingFile>(fd, stamp);
  }

  IoResult ReadBytes(const std::string& path, std::size_t max_bytes, std::string& bytes) override {
    bytes.clear();
    int fd = OpenFd(path, O_RDONLY);
    if (fd < 0) return LastError();
    IoResult read_result = ReadContent(fd, 0, max_bytes, false, bytes);
    IoResult close_result = CloseFd(fd);
    return read_result != 0 ? read_result : close_result;
  }

  std::unique_ptr<TextWriter> CreateText(const std::string& path, IoResult& result) override {
    return OpenWriter(path, O_WRONLY | O_CREAT | O_TRUNC, result);
  }

  std::unique_ptr<TextWriter> AppendText(const std::string& path, IoResult& result) override {
    return OpenWriter(path, O_WRONLY | O_APPEND, result);
  }

  std::unique_ptr<ByteFile> OpenBytesForUpdate(const std::string& path, IoResult& result) override {
    int fd = OpenFd(path, O_RDWR);
    if (fd < 0) {
      result = LastError();
      return nullptr;
    }
    result = 0;
    return std::make_unique<NativeByteFile>(fd);
  }

  std::unique_ptr<PendingFile> CreatePendingFile(const std::string& path,
                                                 IoResult& result) override {
    struct stat old_info;
    const bool had_file = ::stat(path.c_str(), &old_info) == 0;
    // The rename would put a plain file in place of a folder, device or FIFO.
    if (had_file && !S_ISREG(old_info.st_mode)) {
      result = S_ISDIR(old_info.st_mode) ? EISDIR : EINVAL;
      return nullptr;
    }
    // A file that could not be rewritten in place is not replaced either.
    if (had_file && ::access(path.c_str(), W_OK) != 0) {
      result = LastError();
      return nullptr;
    }
    std::string folder(FolderPart(path, PathStyle::Posix));
    if (folder.empty()) folder = ".";
    std::string temp_path;
    int fd = options_.unnamed_pending_files ? OpenFd(folder, O_TMPFILE | O_RDWR, 0666) : -1;
    if (fd < 0 && (!options_.unnamed_pending_files || OffersNoUnnamedFiles(errno))) {
      for (int attempt = 0; attempt < 100; ++attempt) {
        temp_path = PendingSiblingName(path);
        fd = OpenFd(temp_path, O_RDWR | O_CREAT | O_EXCL, 0666);
        if (fd >= 0 || errno != EEXIST) break;
      }
    }
    if (fd < 0) {
      result = LastError();
      return nullptr;
    }
    // A replaced target keeps its permissions, as when it was rewritten in place.
    const bool kept_mode = !had_file || ::fchmod(fd, old_info.st_mode & 07777) == 0;
    const int writer_fd = kept_mode ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (writer_fd < 0) {
      result = LastError();
      ::close(fd);
      if (!temp_path.empty()) ::unlink(temp_path.c_str());
      return nullptr;
    }
    result = 0;
    return std::make_unique<NativePendingFile>(fd, writer_fd, path, std::move(temp_path));
  }

  IoResult ReplaceFileContent(const std::string& path, std::string_view content) override {
    struct stat old_info;
    const bool had_file = ::stat(path.c_str(), &old_info) == 0;
    // Renaming over a folder, device or FIFO would put a plain file in its place.
    if (had_file && !S_ISREG(old_info.st_mode)) return S_ISDIR(old_info.st_mode) ? EISDIR : EINVAL;

    std::string temp_path;
    int fd = CreateUniqueSibling(path, temp_path);
    if (fd < 0) return LastError();
    IoResult result = 0;
    if (had_file && ::fchmod(fd, old_info.st_mode & 07777) != 0) result = LastError();
    if (result == 0) result = WriteAll(fd, content.data(), content.size());
    if (result == 0 && ::fdatasync(fd) != 0) result = LastError();
    IoResult close_result = CloseFd(fd);
    if (result == 0) result = close_result;
    if (result == 0 && ::rename(temp_path.c_str(), path.c_str()) != 0) result = LastError();
    if (result != 0) ::unlink(temp_path.c_str());
    return result;
  }

  bool CreateFolders(const std::string& path) override {
    if (path.empty()) return false;
    // The common case in a batch: the folder is there, so every parent is too.
    if (IsFolder(path)) return true;
    // Every prefix that ends before a separator is a parent; the leading "/" needs no mkdir.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      MakeFolder(path.substr(0, slash));
    }
    MakeFolder(path);
    return IsFolder(path);
  }

  bool DeleteFile(const std::string& path) override {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
  }

  bool IsSameFile(const std::string& a, const std::string& b) override {
    struct stat info_a, info_b;
    if (::stat(a.c_str(), &info_a) != 0 || ::stat(b.c_str(), &info_b) != 0) return false;
    return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
  }

  // On a read error part-way the entries found so far are kept and false is returned.
  bool ListFolder(const std::string& path, std::vector<FolderEntry>& entries) override {
    entries.clear();
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    bool ok = true;
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(dir);
      if (!entry) {
        ok = errno == 0;
        break;
      }
      entries.push_back({entry->d_name, IsRealFolder(path, *entry)});
    }
    ::closedir(dir);
    return ok;
  }

 private:
  static std::unique_ptr<TextWriter> OpenWriter(const std::string& path, int flags,
                                                IoResult& result) {
    int fd = OpenFd(path, flags, 0666);
    if (fd < 0) {
      result = LastError();
      return nullptr;
    }
    result = 0;
    return std::make_unique<NativeTextWriter>(fd);
  }

  NativeFileSystemOptions options_;

  static void MakeFolder(const std::string& path) {
    if (!IsFolder(path)) ::mkdir(path.c_str(), 0777);
  }

  // A link to a folder is not a folder entry: scans never follow links.
  static bool IsRealFolder(const std::string& folder, const dirent& entry) {
#ifdef _DIRENT_HAVE_D_TYPE
    if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
#endif
    struct stat info;
    return ::lstat(JoinName(folder, entry.d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }
};

}  // namespace

std::unique_ptr<FileSystem> MakeNativeFileSystem(const NativeFileSystemOptions& options) {
  return std::make_unique<NativeFileSystem>(options);
}

}  // namespace korvane
