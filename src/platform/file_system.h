#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "path_style.h"
#include "text_lines.h"

namespace korvane {

// The I/O result of a platform operation: 0 for success, otherwise an error number
// (an errno value for real files).
using IoResult = int;

// The result of opening a FIFO, socket or device as a file to read: it is refused before it is
// opened, since a read from it may wait for a writer for good or never come to an end. No errno
// value is negative.
inline constexpr IoResult kNotRegularFile = -1;

// Why reading a whole text file stopped. NotRegularFile: the path names a FIFO, socket or
// device, refused without being read.
enum class ReadStatus { Ok, OpenFailed, ReadFailed, CloseFailed, NotRegularFile };

// A text file open for writing. Writes are buffered; a failure does not stop the caller but
// stays pending until TakeIoResult, which each unit of work calls once at its end.
class TextWriter {
 public:
  virtual ~TextWriter() = default;
  // Each call is one write operation (the test double counts them).
  virtual void Write(std::string_view bytes) = 0;
  // Writes first and then second as one write operation: both land, or neither does.
  virtual void WriteJoined(std::string_view first, std::string_view second) = 0;

  // A buffered writer lends the free part of its buffer, so that a caller can put a small
  // write, the common case by far, in place without a call: the caller fills up to FreeRoom()
  // bytes from Room() on and hands back the end of what it filled with CommitRoom. A writer
  // that must see every write itself lends none (FreeRoom() is 0); the caller then uses Write
  // or WriteJoined.
  char* Room() const { return room_; }
  std::size_t FreeRoom() const { return static_cast<std::size_t>(room_end_ - room_); }
  void CommitRoom(char* end) { room_ = end; }

  // Returns the pending result and clears it. With flush set, buffered bytes go to the file
  // first, so that their failure shows in this unit.
  virtual IoResult TakeIoResult(bool flush = false) = 0;
  // Flushes and closes; returns the close's own result or the flush's failure.
  virtual IoResult Close() = 0;

 protected:
  // The free part of the writer's buffer, lent from room_ on.
  char* room_ = nullptr;
  char* room_end_ = nullptr;
};

// A file of bytes open for reading and writing without truncation.
class ByteFile {
 public:
  virtual ~ByteFile() = default;
  virtual IoResult WriteAt(std::uint64_t offset, std::string_view bytes) = 0;
  virtual IoResult Close() = 0;
};

// A new file that appears under its name only once it is complete: it is written under a
// temporary name in the target's folder, or under none at all where the file system allows, and
// Publish puts it in place. So a crash, a kill or a failed job never leaves a torn file under
// the name, and a file that was there before stays whole until the new one replaces it.
// Dropping a PendingFile that was not published removes what was written.
class PendingFile {
 public:
  virtual ~PendingFile() = default;
  // The writer of the file's content; it lives as long as the PendingFile. Its Close ends the
  // writing; the file stays pending.
  virtual TextWriter& Text() = 0;
  // Opens the written file again for updates in place (nullptr and result set on failure).
  virtual std::unique_ptr<ByteFile> OpenBytes(IoResult& result) = 0;
  // Puts the file under its name, replacing a file of that name. With sync set, the content and
  // the folder entry have reached the disk when it returns 0. On failure nothing of the pending
  // file is left and the name keeps what it held before.
  virtual IoResult Publish(bool sync) = 0;
};

// What tells a file's content apart cheaply: its size and the time it was last modified.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// A file open for reading from its start to its end, piece by piece.
class ReadingFile {
 public:
  virtual ~ReadingFile() = default;
  // The file's stamp as it was when opened.
  virtual const FileStamp& Stamp() const = 0;
  // Reads up to max_bytes into bytes; got is 0 at the end of the file.
  virtual IoResult Read(char* bytes, std::size_t max_bytes, std::size_t& got) = 0;
  virtual IoResult Close() = 0;
};

struct FolderEntry {
  std::string name;
  bool is_directory = false;  // a real folder, never a link to one
};

// Everything that touches the file system goes through here, so that tests can fail any
// single operation.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // How this file system spells its paths. Whoever splits or joins its paths asks it, so that a
  // file system in memory spells them alike on every machine.
  virtual PathStyle Style() const = 0;

  // Opens the file for reading and closes it again; true when both succeed.
  virtual bool CanOpenForReading(const std::string& path) = 0;
  // Reads a whole text file into lines (see TextLines::AssignFileContent). On ReadFailed the
  // lines read before the failure are kept. This and the two reads below refuse a path that
  // names no regular file (kNotRegularFile) before opening it.
  virtual ReadStatus ReadTextLines(const std::string& path, TextLines& lines) = 0;
  // Opens a regular file for reading it piece by piece; nullptr and result on failure.
  virtual std::unique_ptr<ReadingFile> OpenForReading(const std::string& path,
                                                      IoResult& result) = 0;
  // Reads up to max_bytes of a file as bytes.
  virtual IoResult ReadBytes(const std::string& path, std::size_t max_bytes,
                             std::string& bytes) = 0;

  // Creates the file anew (an existing one is replaced).
  virtual std::unique_ptr<TextWriter> CreateText(const std::string& path, IoResult& result) = 0;
  // Opens an existing file for appending at its end; fails when it does not exist.
  virtual std::unique_ptr<TextWriter> AppendText(const std::string& path, IoResult& result) = 0;
  virtual std::unique_ptr<ByteFile> OpenBytesForUpdate(const std::string& path,
                                                       IoResult& result) = 0;
  // Starts a new file for path in path's folder, which must exist. Fails when path names a
  // folder, device or FIFO, or a file this process may not write: only a regular, writable
  // file (or nothing) may be replaced.
  virtual std::unique_ptr<PendingFile> CreatePendingFile(const std::string& path,
                                                         IoResult& result) = 0;
  // Writes the complete content beside the file and replaces the file only once that write
  // and its close succeeded, so a failure never destroys the previous file.
  virtual IoResult ReplaceFileContent(const std::string& path, std::string_view content) = 0;

  // Creates the folder and every missing parent; true when the folder exists afterwards.
  virtual bool CreateFolders(const std::string& path) = 0;
  // Deletes a regular file, or a link (not what it points to); never a folder, device or FIFO.
  virtual bool DeleteFile(const std::string& path) = 0;
  // True when both paths name the same existing file (hard or symbolic links included).
  virtual bool IsSameFile(const std::string& a, const std::string& b) = 0;
  // The entries of a folder in the order the file system delivers them ("." and ".."
  // included where the system reports them). False when the folder cannot be read.
  virtual bool ListFolder(const std::string& path, std::vector<FolderEntry>& entries) = 0;
};

// How the machine's file system is used; the defaults suit every real run.
struct NativeFileSystemOptions {
  // Pending files without a name (O_TMPFILE) where the file system offers them. Off, they get a
  // hidden temporary name everywhere, as on file systems without (NFS, for one).
  bool unnamed_pending_files = true;
};

// The real file system of the machine.
std::unique_ptr<FileSystem> MakeNativeFileSystem(const NativeFileSystemOptions& options = {});

}  // namespace korvane
