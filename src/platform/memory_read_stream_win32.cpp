#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <thread>

#include "memory_read_stream.h"

namespace korvane {

// Windows' C library cannot open a stream over memory. A pipe can: a thread writes the bytes
// into it while the reader reads the other end, so that nothing goes to disk and the reader
// sees the end of the stream when the writer is done.
struct MemoryReadStream::Parts {
  std::FILE* stream = nullptr;
  std::thread writer;
};

namespace {

// Pipe writes of at most this many bytes, so that a large text needs no single huge call.
constexpr DWORD kWriteChunk = 1 << 20;
constexpr DWORD kPipeBuffer = 1 << 16;

void WriteAll(HANDLE pipe, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() < kWriteChunk ? static_cast<DWORD>(bytes.size()) : kWriteChunk;
    DWORD written = 0;
    // Fails once the reader has closed its end: the rest is not wanted.
    if (!::WriteFile(pipe, bytes.data(), chunk, &written, nullptr) || written == 0) break;
    bytes.remove_prefix(written);
  }
  ::CloseHandle(pipe);
}

}  // namespace

MemoryReadStream::MemoryReadStream(std::string_view bytes) : parts_(std::make_unique<Parts>()) {
  if (bytes.empty()) return;
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!::CreatePipe(&read_end, &write_end, nullptr, kPipeBuffer)) return;
  const int descriptor =
      _open_osfhandle(reinterpret_cast<intptr_t>(read_end), _O_RDONLY | _O_BINARY);
  if (descriptor == -1) {
    ::CloseHandle(read_end);
    ::CloseHandle(write_end);
    return;
  }
  parts_->stream = _fdopen(descriptor, "rb");
  if (parts_->stream == nullptr) {
    _close(descriptor);
    ::CloseHandle(write_end);
    return;
  }
  parts_->writer = std::thread(WriteAll, write_end, bytes);
}

MemoryReadStream::~MemoryReadStream() {
  // Closing the read end first ends a writer that still has bytes to give.
  if (parts_->stream != nullptr) std::fclose(parts_->stream);
  if (parts_->writer.joinable()) parts_->writer.join();
}

std::FILE* MemoryReadStream::Stream() const { return parts_->stream; }

}  // namespace korvane
