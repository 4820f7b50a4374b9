// The machine's own file system through the wide-character Win32 calls. Paths arrive in UTF-8
// and become UTF-16 only here. Every failure becomes an errno value, as on POSIX, so that the
// layers above see one kind of result; nothing here throws.

#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>

#include "file_system.h"
#include "huge_pages.h"
#include "path_style.h"
#include "wide_text.h"

namespace korvane {

namespace {

constexpr std::size_t kWriteBufferSize = 256 * 1024;
constexpr std::size_t kReadChunk = 64 * 1024;
// Every open shares everything: a pending file is renamed while the writer's duplicate of its
// handle may still be open, and a reader never locks out the user's other programs.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

IoResult ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return EIO;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_NO_UNICODE_TRANSLATION:
      return EILSEQ;
    default:
      return EIO;
  }
}

IoResult LastError() { return ErrnoOf(::GetLastError()); }

// The UTF-16 path of a UTF-8 one; a text that is no UTF-8 names no file.
bool WidePath(const std::string& path, std::wstring& wide) {
  bool ok = true;
  wide = WideFromUtf8(path, &ok);
  if (!ok || wide.empty()) {
    ::SetLastError(ok ? ERROR_PATH_NOT_FOUND : ERROR_NO_UNICODE_TRANSLATION);
    return false;
  }
  return true;
}

HANDLE OpenHandle(const std::string& path, DWORD access, DWORD disposition, DWORD flags = 0) {
  std::wstring wide;
  if (!WidePath(path, wide)) return INVALID_HANDLE_VALUE;
  return ::CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition,
                       flags | FILE_ATTRIBUTE_NORMAL, nullptr);
}

IoResult CloseHandleResult(HANDLE handle) { return ::CloseHandle(handle) ? 0 : LastError(); }

// A second handle to the same open file, with its own close.
HANDLE DuplicateOf(HANDLE handle) {
  HANDLE copy = INVALID_HANDLE_VALUE;
  const HANDLE self = ::GetCurrentProcess();
  if (!::DuplicateHandle(self, handle, self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return INVALID_HANDLE_VALUE;
  }
  return copy;
}

// Writes all bytes, in pieces that fit a DWORD.
IoResult WriteAll(HANDLE handle, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handle, data, piece, &written, nullptr)) return LastError();
    if (written == 0) return EIO;
    data += written;
    size -= written;
  }
  return 0;
}

IoResult WriteAllAt(HANDLE handle, std::uint64_t offset, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    if (!::WriteFile(handle, data, piece, &written, &at)) return LastError();
    if (written == 0) return EIO;
    data += written;
    size -= written;
    offset += written;
  }
  return 0;
}

// Reads into [data, data + room); got is 0 at the end of the file.
IoResult ReadSome(HANDLE handle, char* data, std::size_t room, std::size_t& got) {
  const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(room, 1u << 30));
  DWORD read = 0;
  if (!::ReadFile(handle, data, piece, &read, nullptr)) {
    // A pipe whose writer closed ends like a file.
    if (::GetLastError() == ERROR_BROKEN_PIPE) {
      got = 0;
      return 0;
    }
    return LastError();
  }
  got = read;
  return 0;
}

// A file read from start to end; its stamp is taken right after the open.
class NativeReadingFile : public ReadingFile {
 public:
  NativeReadingFile(HANDLE handle, const FileStamp& stamp) : handle_(handle), stamp_(stamp) {}
  ~NativeReadingFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }

  const FileStamp& Stamp() const override { return stamp_; }

  IoResult Read(char* bytes, std::size_t max_bytes, std::size_t& got) override {
    return ReadSome(handle_, bytes, max_bytes, got);
  }

  IoResult Close() override {
    const IoResult result = CloseHandleResult(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return result;
  }

 private:
  HANDLE handle_;
  FileStamp stamp_;
};

class NativeTextWriter : public TextWriter {
 public:
  explicit NativeTextWriter(HANDLE handle) : handle_(handle), buffer_(new char[kWriteBufferSize]) {
    room_ = buffer_.get();
    room_end_ = buffer_.get() + kWriteBufferSize;
  }

  ~NativeTextWriter() override {
    if (handle_ != INVALID_HANDLE_VALUE) Close();
  }

  void Write(std::string_view bytes) override {
    if (handle_ == INVALID_HANDLE_VALUE) {
      Fail(EBADF);
      return;
    }
    if (bytes.size() > Free()) Flush();
    if (bytes.size() >= kWriteBufferSize) {
      Fail(WriteAll(handle_, bytes.data(), bytes.size()));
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
    if (handle_ == INVALID_HANDLE_VALUE) return EBADF;
    Flush();
    const IoResult close_result = CloseHandleResult(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    room_end_ = room_;
    const IoResult result = pending_ != 0 ? pending_ : close_result;
    pending_ = 0;
    return result;
  }

 private:
  std::size_t Used() const { return static_cast<std::size_t>(room_ - buffer_.get()); }
  std::size_t Free() const { return kWriteBufferSize - Used(); }

  void Flush() {
    if (Used() == 0 || handle_ == INVALID_HANDLE_VALUE) return;
    Fail(WriteAll(handle_, buffer_.get(), Used()));
    room_ = buffer_.get();
  }

  void Fail(IoResult result) {
    if (pending_ == 0) pending_ = result;
  }

  HANDLE handle_;
  std::unique_ptr<char[]> buffer_;
  IoResult pending_ = 0;
};

class NativeByteFile : public ByteFile {
 public:
  explicit NativeByteFile(HANDLE handle) : handle_(handle) {}
  ~NativeByteFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }

  IoResult WriteAt(std::uint64_t offset, std::string_view bytes) override {
    if (handle_ == INVALID_HANDLE_VALUE) return EBADF;
    return WriteAllAt(handle_, offset, bytes.data(), bytes.size());
  }

  IoResult Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return EBADF;
    const IoResult result = CloseHandleResult(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return result;
  }

 private:
  HANDLE handle_;
};

std::size_t SizeHint(HANDLE handle) {
  LARGE_INTEGER size{};
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &size)) return 0;
  return static_cast<std::size_t>(size.QuadPart);
}

// Reads until the end of the file or max_bytes.
IoResult ReadContent(HANDLE handle, std::size_t max_bytes, std::string& content) {
  content.clear();
  std::size_t used = 0;
  content.resize(std::min(max_bytes, std::max(SizeHint(handle) + 1, kReadChunk)));
  for (;;) {
    if (used == max_bytes) break;
    if (used == content.size()) content.resize(std::min(max_bytes, content.size() * 2));
    std::size_t got = 0;
    const IoResult result = ReadSome(handle, content.data() + used, content.size() - used, got);
    if (result != 0) {
      content.resize(used);
      return result;
    }
    if (got == 0) break;
    used += got;
  }
  content.resize(used);
  return 0;
}

// Like ReadContent, into room that is not zeroed first; reading stops after a Ctrl+Z.
IoResult ReadRawContent(HANDLE handle, RawContent& content) {
  std::size_t capacity = std::max(SizeHint(handle) + 1, kReadChunk);
  content.bytes = AllocateHugePageBuffer(capacity);
  content.size = 0;
  if (!content.bytes) return ENOMEM;
  for (;;) {
    if (content.size == capacity) {
      HugePageBuffer larger = AllocateHugePageBuffer(capacity * 2);
      if (!larger) return ENOMEM;
      std::memcpy(larger.get(), content.bytes.get(), content.size);
      content.bytes = std::move(larger);
      capacity *= 2;
    }
    std::size_t got = 0;
    const IoResult result =
        ReadSome(handle, content.bytes.get() + content.size, capacity - content.size, got);
    if (result != 0) return result;
    if (got == 0) return 0;
    const char* chunk = content.bytes.get() + content.size;
    content.size += got;
    if (std::memchr(chunk, 0x1A, got)) return 0;
  }
}

// What a name refers to, without following it when it is a link (a reparse point).
enum class EntryKind { Missing, File, Folder, Other };

struct EntryInfo {
  EntryKind kind = EntryKind::Missing;
  bool read_only = false;
};

EntryInfo InspectEntry(const std::string& path) {
  std::wstring wide;
  if (!WidePath(path, wide)) return {};
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  EntryInfo info;
  info.read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    info.kind = EntryKind::Folder;
    return info;
  }
  // Device names (NUL, COM1, ...) report attributes too; only a file on a disk is a file.
  const HANDLE handle =
      ::CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    info.kind = EntryKind::Other;
    return info;
  }
  info.kind = ::GetFileType(handle) == FILE_TYPE_DISK ? EntryKind::File : EntryKind::Other;
  ::CloseHandle(handle);
  return info;
}

bool IsFolder(const std::string& path) {
  std::wstring wide;
  if (!WidePath(path, wide)) return false;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsWindowsSeparator(char c) { return c == '\\' || c == '/'; }

// The folder part of a path, either separator counting.
std::string FolderOf(const std::string& path) {
  std::size_t end = path.size();
  while (end > 0 && !IsWindowsSeparator(path[end - 1]) && path[end - 1] != ':') --end;
  return path.substr(0, end);
}

std::string FileNameOf(const std::string& path) { return path.substr(FolderOf(path).size()); }

// True when the nearest existing folder part of path is a file, not a folder.
bool PassesThroughAFile(const std::string& path) {
  std::string part = FolderOf(path);
  while (!part.empty()) {
    while (part.size() > 1 && IsWindowsSeparator(part.back())) part.pop_back();
    std::wstring wide;
    if (!WidePath(part, wide)) return false;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    const std::string parent = FolderOf(part);
    if (parent.size() >= part.size()) return false;
    part = parent;
  }
  return false;
}

// Win32 reports a folder opened for writing as "access denied" and a path through a file as
// "path not found"; the callers tell these apart as on POSIX.
IoResult PathError(const std::string& path, IoResult error) {
  if (error == EACCES && IsFolder(path)) return EISDIR;
  if (error == ENOENT && PassesThroughAFile(path)) return ENOTDIR;
  return error;
}

std::string RandomLetters(int count) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::string letters;
  for (int i = 0; i < count; ++i) letters += kLetters[random() % (sizeof(kLetters) - 1)];
  return letters;
}

// A pending file's name beside its target, with the target's name first, so that whoever finds
// one that a crash left behind sees what it is.
std::string PendingSiblingName(const std::string& target) {
  static constexpr std::size_t kLongestEmbeddedName = 200;
  return FolderOf(target) + "." + FileNameOf(target).substr(0, kLongestEmbeddedName) +
         ".korvane-unfinished-" + RandomLetters(6);
}

// Creates a new, empty file beside path under a name that is not taken yet.
HANDLE CreateUniqueSibling(const std::string& path, std::string& temp_path, bool pending) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path =
        pending ? PendingSiblingName(path) : FolderOf(path) + ".korvane-" + RandomLetters(8);
    const HANDLE handle = OpenHandle(temp_path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
  }
  ::SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

// Replaces to with from in one step; with write-through the rename has reached the disk when the
// call returns.
IoResult MoveOnto(const std::string& from, const std::string& to) {
  std::wstring wide_from, wide_to;
  if (!WidePath(from, wide_from) || !WidePath(to, wide_to)) return LastError();
  return ::MoveFileExW(wide_from.c_str(), wide_to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : LastError();
}

void RemoveFile(const std::string& path) {
  std::wstring wide;
  if (WidePath(path, wide)) ::DeleteFileW(wide.c_str());
}

// A new target written under a hidden name beside it, which Publish renames onto the target.
// The writer and the patch work on duplicates of the handle, so that their closes end only
// their own use.
class NativePendingFile : public PendingFile {
 public:
  NativePendingFile(HANDLE handle, HANDLE writer_handle, std::string target, std::string temp_path)
      : handle_(handle), target_(std::move(target)), temp_path_(std::move(temp_path)),
        writer_(std::make_unique<NativeTextWriter>(writer_handle)) {}

  ~NativePendingFile() override {
    writer_.reset();
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    if (!published_) RemoveFile(temp_path_);
  }

  TextWriter& Text() override { return *writer_; }

  std::unique_ptr<ByteFile> OpenBytes(IoResult& result) override {
    const HANDLE copy =
        handle_ == INVALID_HANDLE_VALUE ? INVALID_HANDLE_VALUE : DuplicateOf(handle_);
    if (copy == INVALID_HANDLE_VALUE) {
      result = handle_ == INVALID_HANDLE_VALUE ? EBADF : LastError();
      return nullptr;
    }
    result = 0;
    return std::make_unique<NativeByteFile>(copy);
  }

  IoResult Publish(bool sync) override {
    if (handle_ == INVALID_HANDLE_VALUE || published_) return EBADF;
    IoResult result = 0;
    if (sync && !::FlushFileBuffers(handle_)) result = LastError();
    const IoResult close_result = CloseHandleResult(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    if (result == 0) result = close_result;
    if (result == 0) result = MoveOnto(temp_path_, target_);
    if (result == 0) published_ = true;
    return result;
  }

 private:
  HANDLE handle_;
  std::string target_;
  std::string temp_path_;
  std::unique_ptr<NativeTextWriter> writer_;
  bool published_ = false;
};

class NativeFileSystem : public FileSystem {
 public:
  bool CanOpenForReading(const std::string& path) override {
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open.
    const HANDLE handle = OpenHandle(path, GENERIC_READ, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) return false;
    return CloseHandleResult(handle) == 0;
  }

  ReadStatus ReadTextLines(const std::string& path, TextLines& lines) override {
    lines.clear();
    const HANDLE handle = OpenHandle(path, GENERIC_READ, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) return ReadStatus::OpenFailed;
    RawContent content;
    const IoResult read_result = ReadRawContent(handle, content);
    lines.AssignFileContent(std::move(content));
    const IoResult close_result = CloseHandleResult(handle);
    if (read_result != 0) return ReadStatus::ReadFailed;
    if (close_result != 0) return ReadStatus::CloseFailed;
    return ReadStatus::Ok;
  }

  std::unique_ptr<ReadingFile> OpenForReading(const std::string& path, IoResult& result) override {
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open.
    const HANDLE handle = OpenHandle(path, GENERIC_READ, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) {
      result = LastError();
      return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle, &info)) {
      result = LastError();
      ::CloseHandle(handle);
      return nullptr;
    }
    const FileStamp stamp{
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
        // 100-nanosecond ticks; only compared with each other.
        static_cast<std::int64_t>(
            ((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
             info.ftLastWriteTime.dwLowDateTime) *
            100)};
    result = 0;
    return std::make_unique<NativeReadingFile>(handle, stamp);
  }

  IoResult ReadBytes(const std::string& path, std::size_t max_bytes, std::string& bytes) override {
    bytes.clear();
    const HANDLE handle = OpenHandle(path, GENERIC_READ, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    const IoResult read_result = ReadContent(handle, max_bytes, bytes);
    const IoResult close_result = CloseHandleResult(handle);
    return read_result != 0 ? read_result : close_result;
  }

  std::unique_ptr<TextWriter> CreateText(const std::string& path, IoResult& result) override {
    return OpenWriter(path, GENERIC_WRITE, CREATE_ALWAYS, result);
  }

  // FILE_APPEND_DATA alone: every write lands at the file's end.
  std::unique_ptr<TextWriter> AppendText(const std::string& path, IoResult& result) override {
    return OpenWriter(path, FILE_APPEND_DATA, OPEN_EXISTING, result);
  }

  std::unique_ptr<ByteFile> OpenBytesForUpdate(const std::string& path, IoResult& result) override {
    const HANDLE handle = OpenHandle(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) {
      result = LastError();
      return nullptr;
    }
    result = 0;
    return std::make_unique<NativeByteFile>(handle);
  }

  std::unique_ptr<PendingFile> CreatePendingFile(const std::string& path,
                                                 IoResult& result) override {
    result = RefuseToReplace(path);
    if (result != 0) return nullptr;
    std::string temp_path;
    const HANDLE handle = CreateUniqueSibling(path, temp_path, true);
    if (handle == INVALID_HANDLE_VALUE) {
      result = PathError(path, LastError());
      return nullptr;
    }
    const HANDLE writer_handle = DuplicateOf(handle);
    if (writer_handle == INVALID_HANDLE_VALUE) {
      result = LastError();
      ::CloseHandle(handle);
      RemoveFile(temp_path);
      return nullptr;
    }
    result = 0;
    return std::make_unique<NativePendingFile>(handle, writer_handle, path, std::move(temp_path));
  }

  IoResult ReplaceFileContent(const std::string& path, std::string_view content) override {
    const EntryInfo old = InspectEntry(path);
    if (old.kind == EntryKind::Folder) return EISDIR;
    if (old.kind == EntryKind::Other) return EINVAL;
    std::string temp_path;
    const HANDLE handle = CreateUniqueSibling(path, temp_path, false);
    if (handle == INVALID_HANDLE_VALUE) return PathError(path, LastError());
    IoResult result = WriteAll(handle, content.data(), content.size());
    if (result == 0 && !::FlushFileBuffers(handle)) result = LastError();
    const IoResult close_result = CloseHandleResult(handle);
    if (result == 0) result = close_result;
    if (result == 0) result = MoveOnto(temp_path, path);
    if (result != 0) RemoveFile(temp_path);
    return result;
  }

  bool CreateFolders(const std::string& path) override {
    if (path.empty()) return false;
    if (IsFolder(path)) return true;
    // Every prefix that ends before a separator is a parent. Those that name a drive or a
    // network share cannot be created; their failure is harmless, the final test decides.
    for (std::size_t i = 1; i < path.size(); ++i) {
      if (IsWindowsSeparator(path[i])) MakeFolder(path.substr(0, i));
    }
    MakeFolder(path);
    return IsFolder(path);
  }

  bool DeleteFile(const std::string& path) override {
    const EntryInfo info = InspectEntry(path);
    // A link to a file is deleted itself; a folder or device never.
    if (info.kind != EntryKind::File && !IsFileLink(path)) return false;
    std::wstring wide;
    return WidePath(path, wide) && ::DeleteFileW(wide.c_str());
  }

  bool IsSameFile(const std::string& a, const std::string& b) override {
    BY_HANDLE_FILE_INFORMATION info_a, info_b;
    if (!Identity(a, info_a) || !Identity(b, info_b)) return false;
    return info_a.dwVolumeSerialNumber == info_b.dwVolumeSerialNumber &&
           info_a.nFileIndexHigh == info_b.nFileIndexHigh &&
           info_a.nFileIndexLow == info_b.nFileIndexLow;
  }

  // Reparse points (links, junctions) are listed but never reported as folders, so that a walk
  // never follows them.
  bool ListFolder(const std::string& path, std::vector<FolderEntry>& entries) override {
    entries.clear();
    if (!IsFolder(path)) return false;
    std::wstring pattern;
    if (!WidePath(path, pattern)) return false;
    if (pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':') {
      pattern += L'\\';
    }
    pattern += L'*';
    WIN32_FIND_DATAW found;
    const HANDLE search =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                           FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    bool ok = true;
    do {
      const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                          !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
      entries.push_back({Utf8FromWide(found.cFileName), folder});
    } while (::FindNextFileW(search, &found));
    ok = ::GetLastError() == ERROR_NO_MORE_FILES;
    ::FindClose(search);
    return ok;
  }

 private:
  static std::unique_ptr<TextWriter> OpenWriter(const std::string& path, DWORD access,
                                                DWORD disposition, IoResult& result) {
    const HANDLE handle = OpenHandle(path, access, disposition);
    if (handle == INVALID_HANDLE_VALUE) {
      result = PathError(path, LastError());
      return nullptr;
    }
    result = 0;
    return std::make_unique<NativeTextWriter>(handle);
  }

  // Only a regular file that may be written (or nothing) may be replaced by a new target.
  static IoResult RefuseToReplace(const std::string& path) {
    const EntryInfo old = InspectEntry(path);
    if (old.kind == EntryKind::Folder) return EISDIR;
    if (old.kind == EntryKind::Other) return EINVAL;
    if (old.kind == EntryKind::File && old.read_only) return EACCES;
    return 0;
  }

  static bool IsFileLink(const std::string& path) {
    std::wstring wide;
    if (!WidePath(path, wide)) return false;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  // The volume and file index of what the path names, links followed.
  static bool Identity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE handle = OpenHandle(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool ok = ::GetFileInformationByHandle(handle, &info) != 0;
    ::CloseHandle(handle);
    return ok;
  }

  static void MakeFolder(const std::string& path) {
    std::wstring wide;
    if (!IsFolder(path) && WidePath(path, wide)) ::CreateDirectoryW(wide.c_str(), nullptr);
  }
};

}  // namespace

std::unique_ptr<FileSystem> MakeNativeFileSystem(const NativeFileSystemOptions&) {
  return std::make_unique<NativeFileSystem>();
}

}  // namespace korvane
