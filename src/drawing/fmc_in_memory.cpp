/*
 * Runs the conversion engine on a file system made of two strings: the source is read from one and
 * the DXF text gathers in the other. ConvertFmcInMemory builds that file system for a single call,
 * passes both names in the request and moves the target string out once the engine reports
 * kConverted. The readers, writers and byte files handed out hold references to those strings, so
 * none of them may outlive the file system.
 */
#include "fmc_in_memory.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <utility>

#include "conversion/conversion_engine.h"
#include "platform/file_system.h"

namespace korvane {
namespace {

// The one source and the one target of an in-memory conversion; every other file is missing.
class OneJobFileSystem : public FileSystem {
 public:
  OneJobFileSystem(std::string source_name, std::string source, std::string target_name)
      : source_name_(std::move(source_name)), source_(std::move(source)),
        target_name_(std::move(target_name)) {}

  std::string& Target() { return target_; }

  // The names are the caller's real paths, spelled as this machine spells them.
  PathStyle Style() const override { return NativePathStyle(); }

  bool CanOpenForReading(const std::string& path) override { return path == source_name_; }
  ReadStatus ReadTextLines(const std::string& path, TextLines& lines) override {
    if (path != source_name_) return ReadStatus::OpenFailed;
    lines.AssignFileContent(source_);
    return ReadStatus::Ok;
  }
  std::unique_ptr<ReadingFile> OpenForReading(const std::string& path, IoResult& result) override {
    // Paths are matched by exact string comparison, so another spelling of the same name counts as
    // missing.
    if (path != source_name_) return Missing(result);
    result = 0;
    return std::make_unique<StringReader>(source_);
  }
  IoResult ReadBytes(const std::string& path, std::size_t max_bytes, std::string& bytes) override {
    if (path != source_name_) return ENOENT;
    bytes = source_.substr(0, max_bytes);
    return 0;
  }
  std::unique_ptr<TextWriter> CreateText(const std::string&, IoResult& result) override {
    return Missing(result);
  }
  std::unique_ptr<TextWriter> AppendText(const std::string&, IoResult& result) override {
    return Missing(result);
  }
  std::unique_ptr<ByteFile> OpenBytesForUpdate(const std::string& path, IoResult& result) override {
    // Opening for update keeps what the target already holds, so bytes can be patched after the
    // text is written; CreatePendingFile empties it first.
    if (path != target_name_) return Missing(result);
    result = 0;
    return std::make_unique<StringBytes>(target_);
  }
  std::unique_ptr<PendingFile> CreatePendingFile(const std::string& path,
                                                 IoResult& result) override {
    if (path != target_name_) return Missing(result);
    result = 0;
    // There is no separate temporary copy: earlier content is gone from here on, not only at
    // Publish, and a pending file dropped without Publish leaves its text behind.
    target_.clear();
    return std::make_unique<StringPending>(target_);
  }
  IoResult ReplaceFileContent(const std::string&, std::string_view) override { return EACCES; }
  bool CreateFolders(const std::string&) override { return true; }
  bool DeleteFile(const std::string& path) override {
    if (path == target_name_) target_.clear();
    return path == target_name_;
  }
  bool IsSameFile(const std::string& a, const std::string& b) override { return a == b; }
  bool ListFolder(const std::string&, std::vector<FolderEntry>&) override { return false; }

 private:
  // Returning nullptr_t lets one helper serve each of the open methods, since it converts to a
  // unique_ptr of whichever file type they return.
  static std::nullptr_t Missing(IoResult& result) {
    result = ENOENT;
    return nullptr;
  }

  class StringReader : public ReadingFile {
   public:
    explicit StringReader(const std::string& text) : text_(text) { stamp_.size = text.size(); }
    const FileStamp& Stamp() const override { return stamp_; }
    IoResult Read(char* bytes, std::size_t max_bytes, std::size_t& got) override {
      // The min keeps the position within the text, as copy throws beyond its end. With 10 bytes
      // and max_bytes 4, successive calls give 4, 4, 2 and then 0, which marks the end.
      got = text_.copy(bytes, max_bytes, std::min(at_, text_.size()));
      at_ += got;
      return 0;
    }
    IoResult Close() override { return 0; }

   private:
    const std::string& text_;
    std::size_t at_ = 0;
    FileStamp stamp_;
  };

  // Writes straight into the string: no room is lent, every write arrives here.
  class StringWriter : public TextWriter {
   public:
    explicit StringWriter(std::string& text) : text_(text) {}
    void Write(std::string_view bytes) override { text_.append(bytes); }
    void WriteJoined(std::string_view first, std::string_view second) override {
      text_.append(first).append(second);
    }
    IoResult TakeIoResult(bool) override { return 0; }
    IoResult Close() override { return 0; }

   private:
    std::string& text_;
  };

  class StringBytes : public ByteFile {
   public:
    explicit StringBytes(std::string& text) : text_(text) {}
    IoResult WriteAt(std::uint64_t offset, std::string_view bytes) override {
      // An offset equal to the size appends; a larger one is refused, as it would leave a gap.
      // Testing before the cast also means the offset fits size_t.
      if (offset > text_.size()) return EINVAL;
      const auto at = static_cast<std::size_t>(offset);
      // Grows the text first so that replace overwrites exactly bytes.size() bytes. In a text of
      // 10, writing 5 at offset 8 resizes to 13 and fills positions 8 to 12.
      if (at + bytes.size() > text_.size()) text_.resize(at + bytes.size());
      text_.replace(at, bytes.size(), bytes);
      return 0;
    }
    IoResult Close() override { return 0; }

   private:
    std::string& text_;
  };

  // The target is the string itself; publishing has nothing left to do.
  class StringPending : public PendingFile {
   public:
    // Both members refer to the same string, so bytes opened through OpenBytes see what Text() has
    // written so far.
    explicit StringPending(std::string& text) : text_(text), writer_(text) {}
    TextWriter& Text() override { return writer_; }
    std::unique_ptr<ByteFile> OpenBytes(IoResult& result) override {
      result = 0;
      return std::make_unique<StringBytes>(text_);
    }
    IoResult Publish(bool) override { return 0; }

   private:
    std::string& text_;
    StringWriter writer_;
  };

  std::string source_name_;
  std::string source_;
  std::string target_name_;
  std::string target_;
};

}  // namespace

// The one place that drives the engine, so that a change of its interface stays here.
FmcInMemory ConvertFmcInMemory(std::string fmc, const std::string& source_name) {
  const std::string target_name = "/in-memory/drawing.dxf";
  OneJobFileSystem fs(source_name, std::move(fmc), target_name);
  ConversionEngine engine(fs);
  ConversionRequest request;
  request.source = source_name;
  request.target = target_name;
  const ConversionResult converted = engine.ConvertFile(request);
  FmcInMemory result;
  result.code = converted.code;
  result.status_text = StatusText(request, converted);
  // A failed conversion may have left partial text in the target, so dxf stays empty unless the
  // code is kConverted.
  if (result.code == result_code::kConverted) result.dxf = std::move(fs.Target());
  return result;
}

}  // namespace korvane
