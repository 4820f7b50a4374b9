#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "file_system.h"

namespace korvane::native {

// The few steps on the system's files that differ between POSIX and Win32; the buffered files
// and the pending file above them are written once (buffered_file.h, native_pending_file.h).
// Each system's native_file_system_*.cpp defines them. Failures are errno values.

// An open file of the system, a POSIX descriptor or a Win32 HANDLE, held as an integer so
// that the shared code needs no system header. Both systems' "no file" is -1.
using File = std::intptr_t;
inline constexpr File kNoFile = -1;

// Writes all bytes, continuing after partial writes.
IoResult WriteAll(File file, const char* data, std::size_t size);
// Writes all bytes at offset from the file's start.
IoResult WriteAllAt(File file, std::uint64_t offset, const char* data, std::size_t size);
// Reads up to room bytes; got is 0 at the end of the file.
IoResult ReadSome(File file, char* data, std::size_t room, std::size_t& got);
IoResult Close(File file);
// A second open of the same file with its own close; kNoFile and result set on failure.
File Duplicate(File file, IoResult& result);

// The steps of publishing a pending file.
// Flushes the file's content to the disk.
IoResult SyncContent(File file);
// Names an unnamed file: by target when no file has that name yet (published set), otherwise
// by a hidden name beside it (temp_path set), which is then moved onto the target.
IoResult NameUnnamed(File file, const std::string& target, std::string& temp_path, bool& published);
// Replaces to with from in one step.
IoResult MoveOnto(const std::string& from, const std::string& to);
// Makes the folder entry of path durable, where the move has not done so already.
IoResult SyncFolderOf(const std::string& path);
void Remove(const std::string& path);

}  // namespace korvane::native
