/*
 * Collects a new file's content under a temporary name or none, then gives it the target name in
 * one late step or discards it. Text goes through the writer's own handle and bytes through
 * duplicates of file_. Publish spends file_ on a single attempt, and the destructor removes a
 * temporary file that was not published. Publish does not touch the writer, so the text must be
 * complete before that call.
 */
#include "native_pending_file.h"

#include <cerrno>

#include "buffered_file.h"

namespace korvane {

namespace {

class NativePendingFile : public PendingFile {
 public:
  NativePendingFile(native::File file, native::File writer_file, std::string target,
                    std::string temp_path)
      : file_(file), target_(std::move(target)), temp_path_(std::move(temp_path)),
        writer_(std::make_unique<BufferedTextWriter>(writer_file)) {}

  ~NativePendingFile() override {
    writer_.reset();
    if (file_ != native::kNoFile) native::Close(file_);
    if (!published_ && !temp_path_.empty()) native::Remove(temp_path_);
  }

  TextWriter& Text() override { return *writer_; }

  std::unique_ptr<ByteFile> OpenBytes(IoResult& result) override {
    if (file_ == native::kNoFile) {
      result = EBADF;
      return nullptr;
    }
    const native::File copy = native::Duplicate(file_, result);
    if (copy == native::kNoFile) return nullptr;
    result = 0;
    return MakeNativeByteFile(copy);
  }

  IoResult Publish(bool sync) override {
    if (file_ == native::kNoFile || published_) return EBADF;
    // Content is synced before the rename, so that a crash cannot leave the target name on data
    // that never reached the disk.
    IoResult result = sync ? native::SyncContent(file_) : 0;
    if (result == 0 && temp_path_.empty()) {
      // Through its references this can set published_, which skips the move below, or fill
      // temp_path_, which the move then uses.
      result = native::NameUnnamed(file_, target_, temp_path_, published_);
    }
    const IoResult close_result = native::Close(file_);
    file_ = native::kNoFile;
    if (result == 0) result = close_result;
    if (result == 0 && !published_) {
      result = native::MoveOnto(temp_path_, target_);
      published_ = result == 0;
    }
    if (result == 0 && sync) result = native::SyncFolderOf(target_);
    if (result != 0 && published_) {
      // Not durable as asked, or the named file's close failed: a failed job keeps no target.
      native::Remove(target_);
      published_ = false;
      // The temporary name no longer exists after the move, so the destructor must not try to
      // remove it.
      temp_path_.clear();
    }
    return result;
  }

 private:
  native::File file_;
  std::string target_;
  std::string temp_path_;
  std::unique_ptr<BufferedTextWriter> writer_;
  bool published_ = false;
};

}  // namespace

std::unique_ptr<PendingFile> MakeNativePendingFile(native::File file, native::File writer_file,
                                                   std::string target, std::string temp_path) {
  return std::make_unique<NativePendingFile>(file, writer_file, std::move(target),
                                             std::move(temp_path));
}

}  // namespace korvane
