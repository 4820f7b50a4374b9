/*
 * Adds buffering, error keeping and ownership to the native file calls. BufferedTextWriter
 * collects small writes in its buffer and holds the first failure until TakeIoResult or Close
 * hands it out. The two file classes in the unnamed namespace own an open handle, one for writes
 * at an offset and one for reading piece by piece. ReadContent and ReadRawContent fill a growing
 * buffer from a handle they only borrow; closing it stays with the caller.
 */
#include "buffered_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "huge_pages.h"

namespace korvane {

namespace {

constexpr std::size_t kWriteBufferSize = 256 * 1024;
constexpr std::size_t kReadChunk = 64 * 1024;

class NativeByteFile : public ByteFile {
 public:
  explicit NativeByteFile(native::File file) : file_(file) {}
  // Closes only what Close has not closed yet. The result is lost here, so a caller who needs it
  // must call Close.
  ~NativeByteFile() override {
    if (file_ != native::kNoFile) native::Close(file_);
  }

  IoResult WriteAt(std::uint64_t offset, std::string_view bytes) override {
    if (file_ == native::kNoFile) return EBADF;
    return native::WriteAllAt(file_, offset, bytes.data(), bytes.size());
  }

  IoResult Close() override {
    if (file_ == native::kNoFile) return EBADF;
    const IoResult result = native::Close(file_);
    // The handle is forgotten even when closing failed; otherwise the destructor would close it a
    // second time.
    file_ = native::kNoFile;
    return result;
  }

 private:
  native::File file_;
};

class NativeReadingFile : public ReadingFile {
 public:
  NativeReadingFile(native::File file, const FileStamp& stamp) : file_(file), stamp_(stamp) {}
  ~NativeReadingFile() override {
    if (file_ != native::kNoFile) native::Close(file_);
  }

  const FileStamp& Stamp() const override { return stamp_; }

  IoResult Read(char* bytes, std::size_t max_bytes, std::size_t& got) override {
    got = 0;
    return native::ReadSome(file_, bytes, max_bytes, got);
  }

  IoResult Close() override {
    const IoResult result = native::Close(file_);
    file_ = native::kNoFile;
    return result;
  }

 private:
  native::File file_;
  FileStamp stamp_;
};

}  // namespace

BufferedTextWriter::BufferedTextWriter(native::File file)
    : file_(file), buffer_(new char[kWriteBufferSize]) {
  // Callers may fill the lent room themselves and move room_ with CommitRoom, so the fill level is
  // computed from room_ and never counted separately.
  room_ = buffer_.get();
  room_end_ = buffer_.get() + kWriteBufferSize;
}

BufferedTextWriter::~BufferedTextWriter() {
  if (file_ != native::kNoFile) Close();
}

void BufferedTextWriter::Write(std::string_view bytes) {
  if (file_ == native::kNoFile) {
    Fail(EBADF);
    return;
  }
  // Older bytes must reach the file first to keep the order. With 200,000 of 262,144 bytes used, a
  // write of 70,000 does not fit into the 62,144 left: the buffer is flushed and the new bytes
  // start it again.
  if (bytes.size() > Free()) Flush();
  // The buffer is empty at this point, since a write this large fits beside no buffered byte and
  // forced the flush above. Writing directly therefore keeps the order.
  if (bytes.size() >= kWriteBufferSize) {
    Fail(native::WriteAll(file_, bytes.data(), bytes.size()));
    return;
  }
  std::memcpy(room_, bytes.data(), bytes.size());
  room_ += bytes.size();
}

void BufferedTextWriter::WriteJoined(std::string_view first, std::string_view second) {
  Write(first);
  Write(second);
}

// Taking the result clears it, so a failure is reported once and the next unit starts from 0.
// Without flush, bytes still in the buffer are not covered by the answer.
IoResult BufferedTextWriter::TakeIoResult(bool flush) {
  if (flush) Flush();
  const IoResult result = pending_;
  pending_ = 0;
  return result;
}

// A failure that no unit took yet is reported here too, so that no lost write goes unnoticed.
IoResult BufferedTextWriter::Close() {
  if (file_ == native::kNoFile) return EBADF;
  Flush();
  const IoResult close_result = native::Close(file_);
  file_ = native::kNoFile;
  // No room any more: every later write goes through Write, which fails.
  room_end_ = room_;
  // An earlier write failure outranks the close's own result: with ENOSPC pending and a close that
  // returns 0, the caller gets ENOSPC.
  const IoResult result = pending_ != 0 ? pending_ : close_result;
  pending_ = 0;
  return result;
}

std::size_t BufferedTextWriter::Used() const {
  return static_cast<std::size_t>(room_ - buffer_.get());
}

std::size_t BufferedTextWriter::Free() const { return kWriteBufferSize - Used(); }

void BufferedTextWriter::Flush() {
  if (Used() == 0 || file_ == native::kNoFile) return;
  Fail(native::WriteAll(file_, buffer_.get(), Used()));
  // The buffer is emptied after a failed write too: its bytes are dropped, not retried, and the
  // pending result is what tells of the loss.
  room_ = buffer_.get();
}

// The first failure stays pending until it is taken.
void BufferedTextWriter::Fail(IoResult result) {
  if (pending_ == 0) pending_ = result;
}

std::unique_ptr<ByteFile> MakeNativeByteFile(native::File file) {
  return std::make_unique<NativeByteFile>(file);
}

std::unique_ptr<ReadingFile> MakeNativeReadingFile(native::File file, const FileStamp& stamp) {
  return std::make_unique<NativeReadingFile>(file, stamp);
}

IoResult ReadContent(native::File file, std::size_t size_hint, std::size_t max_bytes,
                     std::string& content) {
  content.clear();
  std::size_t used = 0;
  // One byte more than the hint lets a file of just that size reach its end without growing the
  // buffer: for 100,000 bytes there is room for 100,001, and the last read finds the end.
  content.resize(std::min(max_bytes, std::max(size_hint + 1, kReadChunk)));
  for (;;) {
    // Reaching max_bytes counts as success, whether or not the file goes on.
    if (used == max_bytes) break;
    if (used == content.size()) content.resize(std::min(max_bytes, content.size() * 2));
    std::size_t got = 0;
    const IoResult result =
        native::ReadSome(file, content.data() + used, content.size() - used, got);
    if (result != 0) {
      // What was read before the failure is kept, without the unused rest of the buffer.
      content.resize(used);
      return result;
    }
    if (got == 0) break;
    used += got;
  }
  content.resize(used);
  return 0;
}

IoResult ReadRawContent(native::File file, std::size_t size_hint, RawContent& content) {
  std::size_t capacity = std::max(size_hint + 1, kReadChunk);
  content.bytes = AllocateHugePageBuffer(capacity);
  content.size = 0;
  if (!content.bytes) return ENOMEM;
  for (;;) {
    if (content.size == capacity) {
      // The file grew or its size was unknown: move to twice the room.
      HugePageBuffer larger = AllocateHugePageBuffer(capacity * 2);
      // The old buffer is still in content here, with all that was read so far.
      if (!larger) return ENOMEM;
      std::memcpy(larger.get(), content.bytes.get(), content.size);
      content.bytes = std::move(larger);
      capacity *= 2;
    }
    std::size_t got = 0;
    const IoResult result =
        native::ReadSome(file, content.bytes.get() + content.size, capacity - content.size, got);
    if (result != 0) return result;
    if (got == 0) return 0;
    const char* chunk = content.bytes.get() + content.size;
    content.size += got;
    // Searching the new chunk is enough, as an earlier hit would have ended the loop. Bytes read
    // after the mark stay in content and count in its size.
    if (std::memchr(chunk, 0x1A, got)) return 0;
  }
}

}  // namespace korvane
