// The machine's own file system through POSIX calls. Every failure becomes an errno value;
// nothing here throws.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "buffered_file.h"
#include "file_system.h"
#include "native_file.h"
#include "native_pending_file.h"
#include "path_style.h"
#include "temporary_name.h"

namespace korvane {

namespace {

int LastError() { return errno != 0 ? errno : EIO; }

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

int FdOf(native::File file) { return static_cast<int>(file); }

std::string JoinName(const std::string& folder, const char* name) {
  std::string path = folder;
  if (!EndsWithSeparator(path, PathStyle::Posix)) path += '/';
  path += name;
  return path;
}

// Opens a regular file for reading. A FIFO, socket or device is refused (kNotRegularFile) by
// its type before the open, and again after it, with O_NONBLOCK, so that a FIFO put in its
// place in between cannot make the open wait for a writer. A folder gives EISDIR.
int OpenRegularForReading(const std::string& path, IoResult& error) {
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    error = kNotRegularFile;
    return -1;
  }
  const int fd = OpenFd(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    error = LastError();
    return -1;
  }
  error = 0;
  if (::fstat(fd, &info) != 0) {
    error = LastError();
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    error = kNotRegularFile;
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = LastError();
  }
  if (error == 0) return fd;
  ::close(fd);
  return -1;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string PendingSiblingOf(const std::string& target) {
  return PendingSiblingName(FolderPart(target, PathStyle::Posix),
                            FileNamePart(target, PathStyle::Posix));
}

// Creates a new, empty file beside path with a name that is not taken yet. The mode is given
// to open so that the user's umask applies as it would to the file itself.
int CreateUniqueSibling(const std::string& path, std::string& temp_path) {
  const std::string_view folder = FolderPart(path, PathStyle::Posix);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path = ReplacementSiblingName(folder);
    int fd = OpenFd(temp_path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Errors of an O_TMPFILE open that only say the file system (or kernel) has no unnamed files.
bool OffersNoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Links the unnamed file of fd to path: through /proc, which needs no privilege; AT_EMPTY_PATH
// where /proc is missing.
int LinkTo(int fd, const std::string& path) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT) return -1;
  return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
}

}  // namespace

namespace native {

IoResult WriteAll(File file, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(FdOf(file), data, size);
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

IoResult WriteAllAt(File file, std::uint64_t offset, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::pwrite(FdOf(file), data, size, static_cast<off_t>(offset));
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

IoResult ReadSome(File file, char* data, std::size_t room, std::size_t& got) {
  for (;;) {
    const ssize_t read = ::read(FdOf(file), data, room);
    if (read >= 0) {
      got = static_cast<std::size_t>(read);
      return 0;
    }
    if (errno != EINTR) return LastError();
  }
}

IoResult Close(File file) { return CloseFd(FdOf(file)); }

File Duplicate(File file, IoResult& result) {
  const int fd = ::fcntl(FdOf(file), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) result = LastError();
  return fd < 0 ? kNoFile : fd;
}

IoResult SyncContent(File file) { return ::fsync(FdOf(file)) == 0 ? 0 : LastError(); }

// Straight by the target's name when there is no file of that name yet, the common case, which
// leaves no moment in which a crash could strand a second name.
IoResult NameUnnamed(File file, const std::string& target, std::string& temp_path,
                     bool& published) {
  if (LinkTo(FdOf(file), target) == 0) {
    published = true;
    return 0;
  }
  if (errno != EEXIST) return LastError();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = PendingSiblingOf(target);
    if (LinkTo(FdOf(file), name) == 0) {
      temp_path = name;
      return 0;
    }
    if (errno != EEXIST) return LastError();
  }
  return EEXIST;
}

IoResult MoveOnto(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : LastError();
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

void Remove(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace native

namespace {

class NativeFileSystem : public FileSystem {
 public:
  explicit NativeFileSystem(const NativeFileSystemOptions& options) : options_(options) {}

  PathStyle Style() const override { return PathStyle::Posix; }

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
    IoResult opened = 0;
    int fd = OpenRegularForReading(path, opened);
    if (opened == kNotRegularFile) return ReadStatus::NotRegularFile;
    if (fd < 0) return ReadStatus::OpenFailed;
    struct stat info;
    std::size_t size_hint =
        ::fstat(fd, &info) == 0 ? static_cast<std::size_t>(info.st_size) : std::size_t{0};
    RawContent content;
    IoResult read_result = ReadRawContent(fd, size_hint, content);
    lines.AssignFileContent(std::move(content));
    IoResult close_result = CloseFd(fd);
    if (read_result != 0) return ReadStatus::ReadFailed;
    if (close_result != 0) return ReadStatus::CloseFailed;
    return ReadStatus::Ok;
  }

  std::unique_ptr<ReadingFile> OpenForReading(const std::string& path, IoResult& result) override {
    int fd = OpenRegularForReading(path, result);
    if (fd < 0) return nullptr;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
      result = LastError();
      ::close(fd);
      return nullptr;
    }
    // Both passes read the file from start to end.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const FileStamp stamp{static_cast<std::uint64_t>(info.st_size),
                          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                              info.st_mtim.tv_nsec};
    result = 0;
    return MakeNativeReadingFile(fd, stamp);
  }

  IoResult ReadBytes(const std::string& path, std::size_t max_bytes, std::string& bytes) override {
    bytes.clear();
    IoResult opened = 0;
    int fd = OpenRegularForReading(path, opened);
    if (fd < 0) return opened;
    IoResult read_result = ReadContent(fd, 0, max_bytes, bytes);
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
    return MakeNativeByteFile(fd);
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
        temp_path = PendingSiblingOf(path);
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
    return MakeNativePendingFile(fd, writer_fd, path, std::move(temp_path));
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
    if (result == 0) result = native::WriteAll(fd, content.data(), content.size());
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
    return std::make_unique<BufferedTextWriter>(fd);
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
