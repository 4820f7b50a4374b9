// The machine's own file system through the wide-character Win32 calls. Paths arrive in UTF-8
// and become UTF-16 only here. Every failure becomes an errno value, as on POSIX, so that the
// layers above see one kind of result; nothing here throws.

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "buffered_file.h"
#include "file_system.h"
#include "native_file.h"
#include "native_pending_file.h"
#include "path_style.h"
#include "temporary_name.h"
#include "wide_text.h"

namespace korvane {

namespace {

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

}  // namespace

namespace native {

namespace {

HANDLE HandleOf(File file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

// In pieces that fit a DWORD.
IoResult WriteAll(File file, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(HandleOf(file), data, piece, &written, nullptr)) return LastError();
    if (written == 0) return EIO;
    data += written;
    size -= written;
  }
  return 0;
}

IoResult WriteAllAt(File file, std::uint64_t offset, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    if (!::WriteFile(HandleOf(file), data, piece, &written, &at)) return LastError();
    if (written == 0) return EIO;
    data += written;
    size -= written;
    offset += written;
  }
  return 0;
}

IoResult ReadSome(File file, char* data, std::size_t room, std::size_t& got) {
  const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(room, 1u << 30));
  DWORD read = 0;
  if (!::ReadFile(HandleOf(file), data, piece, &read, nullptr)) {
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

IoResult Close(File file) { return CloseHandleResult(HandleOf(file)); }

File Duplicate(File file, IoResult& result) {
  const HANDLE copy = DuplicateOf(HandleOf(file));
  if (copy == INVALID_HANDLE_VALUE) result = LastError();
  return reinterpret_cast<File>(copy);
}

IoResult SyncContent(File file) { return ::FlushFileBuffers(HandleOf(file)) ? 0 : LastError(); }

// Pending files on Windows always have a name.
IoResult NameUnnamed(File, const std::string&, std::string&, bool&) { return EINVAL; }

// With write-through the rename has reached the disk when the call returns.
IoResult MoveOnto(const std::string& from, const std::string& to) {
  std::wstring wide_from, wide_to;
  if (!WidePath(from, wide_from) || !WidePath(to, wide_to)) return LastError();
  return ::MoveFileExW(wide_from.c_str(), wide_to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : LastError();
}

// MoveOnto wrote its folder entry through already.
IoResult SyncFolderOf(const std::string&) { return 0; }

void Remove(const std::string& path) {
  std::wstring wide;
  if (WidePath(path, wide)) ::DeleteFileW(wide.c_str());
}

}  // namespace native

namespace {

native::File FileOf(HANDLE handle) { return reinterpret_cast<native::File>(handle); }

std::size_t SizeHint(HANDLE handle) {
  LARGE_INTEGER size{};
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &size)) return 0;
  return static_cast<std::size_t>(size.QuadPart);
}

// Opens a file to read. One of the system's devices (CON, NUL, COM1 …) is refused by its name
// before the open and by its type after it (kNotRegularFile), as a FIFO is on Linux: a read from
// the console or a port may wait for input for good.
HANDLE OpenRegularForReading(const std::string& path, IoResult& error) {
  if (IsWindowsDeviceName(path)) {
    error = kNotRegularFile;
    return INVALID_HANDLE_VALUE;
  }
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open.
  const HANDLE handle = OpenHandle(path, GENERIC_READ, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) {
    error = LastError();
    return handle;
  }
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    error = kNotRegularFile;
    return INVALID_HANDLE_VALUE;
  }
  error = 0;
  return handle;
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

std::string PendingSiblingOf(const std::string& target) {
  return PendingSiblingName(FolderOf(target), FileNameOf(target));
}

// Creates a new, empty file beside path under a name that is not taken yet.
HANDLE CreateUniqueSibling(const std::string& path, std::string& temp_path, bool pending) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path = pending ? PendingSiblingOf(path) : ReplacementSiblingName(FolderOf(path));
    const HANDLE handle = OpenHandle(temp_path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
  }
  ::SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

class NativeFileSystem : public FileSystem {
 public:
  PathStyle Style() const override { return PathStyle::Windows; }

  bool CanOpenForReading(const std::string& path) override {
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open.
    const HANDLE handle = OpenHandle(path, GENERIC_READ, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) return false;
    return CloseHandleResult(handle) == 0;
  }

  ReadStatus ReadTextLines(const std::string& path, TextLines& lines) override {
    lines.clear();
    IoResult opened = 0;
    const HANDLE handle = OpenRegularForReading(path, opened);
    if (opened == kNotRegularFile) return ReadStatus::NotRegularFile;
    if (handle == INVALID_HANDLE_VALUE) return ReadStatus::OpenFailed;
    RawContent content;
    const IoResult read_result = ReadRawContent(FileOf(handle), SizeHint(handle), content);
    lines.AssignFileContent(std::move(content));
    const IoResult close_result = CloseHandleResult(handle);
    if (read_result != 0) return ReadStatus::ReadFailed;
    if (close_result != 0) return ReadStatus::CloseFailed;
    return ReadStatus::Ok;
  }

  std::unique_ptr<ReadingFile> OpenForReading(const std::string& path, IoResult& result) override {
    const HANDLE handle = OpenRegularForReading(path, result);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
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
    return MakeNativeReadingFile(FileOf(handle), stamp);
  }

  IoResult ReadBytes(const std::string& path, std::size_t max_bytes, std::string& bytes) override {
    bytes.clear();
    IoResult opened = 0;
    const HANDLE handle = OpenRegularForReading(path, opened);
    if (handle == INVALID_HANDLE_VALUE) return opened;
    const IoResult read_result = ReadContent(FileOf(handle), SizeHint(handle), max_bytes, bytes);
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
    return MakeNativeByteFile(FileOf(handle));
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
      native::Remove(temp_path);
      return nullptr;
    }
    result = 0;
    return MakeNativePendingFile(FileOf(handle), FileOf(writer_handle), path, std::move(temp_path));
  }

  IoResult ReplaceFileContent(const std::string& path, std::string_view content) override {
    const EntryInfo old = InspectEntry(path);
    if (old.kind == EntryKind::Folder) return EISDIR;
    if (old.kind == EntryKind::Other) return EINVAL;
    std::string temp_path;
    const HANDLE handle = CreateUniqueSibling(path, temp_path, false);
    if (handle == INVALID_HANDLE_VALUE) return PathError(path, LastError());
    IoResult result = native::WriteAll(FileOf(handle), content.data(), content.size());
    if (result == 0 && !::FlushFileBuffers(handle)) result = LastError();
    const IoResult close_result = CloseHandleResult(handle);
    if (result == 0) result = close_result;
    if (result == 0) result = native::MoveOnto(temp_path, path);
    if (result != 0) native::Remove(temp_path);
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
    return std::make_unique<BufferedTextWriter>(FileOf(handle));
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
