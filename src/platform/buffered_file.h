#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "file_system.h"
#include "native_file.h"
#include "text_lines.h"

namespace korvane {

// The files of the machine's file system above the per-system steps of native_file.h, the
// same code on every system.

// A text writer with a buffer big enough that a unit of work of many small writes usually
// reaches the file in one write. It owns the file and closes it.
class BufferedTextWriter final : public TextWriter {
 public:
  explicit BufferedTextWriter(native::File file);
  ~BufferedTextWriter() override;

  void Write(std::string_view bytes) override;
  void WriteJoined(std::string_view first, std::string_view second) override;
  IoResult TakeIoResult(bool flush) override;
  IoResult Close() override;

 private:
  std::size_t Used() const;
  std::size_t Free() const;
  void Flush();
  void Fail(IoResult result);

  native::File file_;
  std::unique_ptr<char[]> buffer_;
  IoResult pending_ = 0;
};

// A ByteFile that owns the open file.
std::unique_ptr<ByteFile> MakeNativeByteFile(native::File file);
// A ReadingFile that owns the open file; stamp was taken right after the open.
std::unique_ptr<ReadingFile> MakeNativeReadingFile(native::File file, const FileStamp& stamp);

// Reads the file until its end or max_bytes. size_hint is the file's size where known, else 0.
IoResult ReadContent(native::File file, std::size_t size_hint, std::size_t max_bytes,
                     std::string& content);
// Like ReadContent, into room that is not zeroed first; reading stops after a Ctrl+Z.
IoResult ReadRawContent(native::File file, std::size_t size_hint, RawContent& content);

}  // namespace korvane
