/*
 * Keeps a file system in memory: a sorted map from path to content, plus a set of folders. The
 * writers, byte files and readers hold a reference to the file system and a path, and look the
 * content up on each access, so a change is visible to the others at once and the file system must
 * outlive them. Fault flags are read at the moment of each operation, so a test can switch one on
 * while a file is open.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <functional>

namespace korvane {

namespace {

// A folder path without its trailing separators ("/" itself stays).
std::string FolderKey(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

// The closing slash keeps "/cnc" from matching "/cncalt/a.fmc". The root already ends in one.
std::string ChildPrefix(const std::string& folder_key) {
  return folder_key == "/" ? folder_key : folder_key + "/";
}

// The two overloads let ForEachBelow walk the file map and the folder set with the same code.
const std::string& KeyOf(const std::pair<const std::string, std::string>& file) {
  return file.first;
}
const std::string& KeyOf(const std::string& folder) { return folder; }

// Calls visit(rest) for every key below the prefix, rest being the text after it.
template <typename Keys, typename Visit>
void ForEachBelow(const Keys& keys, const std::string& prefix, Visit visit) {
  // The keys are sorted, so all keys with the prefix stand together: the walk starts at the first
  // and ends at the first key without it.
  for (auto it = keys.lower_bound(prefix); it != keys.end(); ++it) {
    const std::string& key = KeyOf(*it);
    if (key.compare(0, prefix.size(), prefix) != 0) break;
    if (key.size() > prefix.size()) visit(std::string_view(key).substr(prefix.size()));
  }
}

}  // namespace

// Write calls return nothing, so a failure is kept in pending_ until TakeIoResult or Close hands
// it out.
class MemoryTextWriter : public TextWriter {
 public:
  MemoryTextWriter(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}

  // Lends no room, so that every write comes here and is counted.
  void Write(std::string_view bytes) override {
    if (Admit()) fs_.files[path_].append(bytes);
  }

  // Both parts count as one write operation, so an injected fault drops both or neither.
  void WriteJoined(std::string_view first, std::string_view second) override {
    if (!Admit()) return;
    std::string& content = fs_.files[path_];
    content.append(first);
    content.append(second);
  }

  // Taking the result clears it, so a failure is reported once.
  IoResult TakeIoResult(bool /*flush*/) override {
    IoResult result = pending_;
    pending_ = 0;
    return result;
  }

  // Like the real writer: a failure no unit took yet is reported before the close's own.
  IoResult Close() override {
    // A second close returns EBADF and leaves any pending failure for TakeIoResult.
    if (closed_) return EBADF;
    closed_ = true;
    IoResult close_result = fs_.faults.fail_close ? MemoryFileSystem::kInjectedError : 0;
    IoResult result = pending_ != 0 ? pending_ : close_result;
    pending_ = 0;
    return result;
  }

 private:
  // Counts one write operation; false, with the failure pending, when it must not land.
  bool Admit() {
    if (closed_) {
      Fail(EBADF);
      return false;
    }
    if (!fs_.CountWrite()) {
      Fail(MemoryFileSystem::kInjectedError);
      return false;
    }
    return true;
  }

  // The first failure wins; later ones are dropped until it has been taken.
  void Fail(IoResult result) {
    if (pending_ == 0) pending_ = result;
  }

  MemoryFileSystem& fs_;
  std::string path_;
  IoResult pending_ = 0;
  bool closed_ = false;
};

namespace {

// Reports failures directly from each call and does not take part in the write count of the text
// writers.
class MemoryByteFile : public ByteFile {
 public:
  MemoryByteFile(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}

  // Overwrites in place and grows the file when needed: writing 2 bytes at offset 5 of a 3-byte
  // file makes it 7 bytes long, with zeros at offsets 3 and 4.
  IoResult WriteAt(std::uint64_t offset, std::string_view bytes) override {
    if (closed_) return EBADF;
    if (fs_.faults.fail_write_at) return MemoryFileSystem::kInjectedError;
    std::string& content = fs_.files[path_];
    // Like pwrite: a gap before the offset reads as zero bytes.
    if (content.size() < offset + bytes.size()) content.resize(offset + bytes.size(), '\0');
    content.replace(offset, bytes.size(), bytes);
    return 0;
  }

  IoResult Close() override {
    if (closed_) return EBADF;
    closed_ = true;
    return fs_.faults.fail_close_bytes ? MemoryFileSystem::kInjectedError : 0;
  }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  bool closed_ = false;
};

// Written under a hidden name that Publish moves onto the target; the writer and the byte file
// are the file system's own, so every fault flag of theirs applies.
class MemoryPendingFile : public PendingFile {
 public:
  MemoryPendingFile(MemoryFileSystem& fs, std::string target, std::string temp_path)
      : fs_(fs), target_(std::move(target)), temp_path_(std::move(temp_path)),
        writer_(std::make_unique<MemoryTextWriter>(fs, temp_path_)) {}

  // A pending file dropped without Publish takes its temporary content with it, and the target
  // keeps its old content.
  ~MemoryPendingFile() override {
    if (!published_) fs_.files.erase(temp_path_);
  }

  TextWriter& Text() override { return *writer_; }

  std::unique_ptr<ByteFile> OpenBytes(IoResult& result) override {
    if (fs_.faults.fail_open_bytes || published_) {
      // After Publish the temporary name is gone, so EBADF takes precedence over the injected
      // error.
      result = published_ ? EBADF : MemoryFileSystem::kInjectedError;
      return nullptr;
    }
    result = 0;
    return std::make_unique<MemoryByteFile>(fs_, temp_path_);
  }

  // Can be called once. A failure also uses up the pending file: the temporary entry is erased,
  // the target stays untouched, and another call returns EBADF.
  IoResult Publish(bool sync) override {
    if (published_) return EBADF;
    if (fs_.faults.fail_publish || fs_.IsFolder(target_)) {
      fs_.files.erase(temp_path_);
      published_ = true;  // nothing is left to remove
      return fs_.faults.fail_publish ? MemoryFileSystem::kInjectedError : EISDIR;
    }
    // Taking the node out of the map removes the temporary name and lets its content be moved to
    // the target, replacing what was there.
    auto temp = fs_.files.extract(temp_path_);
    fs_.files[target_] = std::move(temp.mapped());
    published_ = true;
    if (sync) ++fs_.synced_publishes;
    return 0;
  }

 private:
  MemoryFileSystem& fs_;
  std::string target_;
  // Must be declared before writer_: members are initialized in this order, and the writer is
  // built from this path.
  std::string temp_path_;
  std::unique_ptr<TextWriter> writer_;
  bool published_ = false;
};

}  // namespace

// The count is shared by all text writers of this file system and starts with 1 for the first
// write. Only the write with the chosen number fails; the next one succeeds again.
bool MemoryFileSystem::CountWrite() {
  ++write_count_;
  return write_count_ != faults.fail_write_number;
}

// A folder exists if it was created or if any file or folder lies below it: a file "/cnc/a.fmc" is
// enough to make "/cnc" a folder.
bool MemoryFileSystem::IsFolder(const std::string& path) const {
  if (path.empty()) return false;
  const std::string key = FolderKey(path);
  if (folders.count(key)) return true;
  bool below = false;
  auto mark = [&below](std::string_view) { below = true; };
  ForEachBelow(files, ChildPrefix(key), mark);
  if (!below) ForEachBelow(folders, ChildPrefix(key), mark);
  return below;
}

// An entry that is not a regular file counts as openable here; the read calls are the ones that
// refuse it.
bool MemoryFileSystem::CanOpenForReading(const std::string& path) {
  return !faults.fail_open_read && (files.count(path) != 0 || not_regular.count(path) != 0);
}

ReadStatus MemoryFileSystem::ReadTextLines(const std::string& path, TextLines& lines) {
  lines.clear();
  if (not_regular.count(path) != 0) return ReadStatus::NotRegularFile;
  auto file = files.find(path);
  if (faults.fail_open_read || file == files.end()) return ReadStatus::OpenFailed;
  lines.AssignFileContent(file->second);
  // A failed read still delivers the first half of the lines, rounded down: 2 of 5.
  if (faults.fail_read) {
    std::vector<std::string> all = lines.ToStrings();
    lines.clear();
    for (std::size_t i = 0; i < all.size() / 2; ++i) lines.push_back(all[i]);
    return ReadStatus::ReadFailed;
  }
  if (faults.fail_close_read) return ReadStatus::CloseFailed;
  return ReadStatus::Ok;
}

// Keeps the stamp taken at opening, while Read looks up the current content.
class MemoryReadingFile : public ReadingFile {
 public:
  MemoryReadingFile(MemoryFileSystem& fs, std::string path, const FileStamp& stamp)
      : fs_(fs), path_(std::move(path)), stamp_(stamp) {}

  const FileStamp& Stamp() const override { return stamp_; }

  IoResult Read(char* bytes, std::size_t max_bytes, std::size_t& got) override {
    got = 0;
    auto file = fs_.files.find(path_);
    const std::string empty;
    const std::string& content = file == fs_.files.end() ? empty : file->second;
    std::size_t end = content.size();
    // The injected failure comes part-way: of 10 bytes, the first 5 are delivered normally, and
    // the call after them returns the error.
    if (fs_.faults.fail_read) {
      end /= 2;
      if (position_ >= end) return MemoryFileSystem::kInjectedError;
    }
    // At the end of the content this gives 0 bytes with result 0, which is how the end shows.
    got = std::min(max_bytes, end - std::min(end, position_));
    content.copy(bytes, got, position_);
    position_ += got;
    return 0;
  }

  IoResult Close() override {
    return fs_.faults.fail_close_read ? MemoryFileSystem::kInjectedError : 0;
  }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  FileStamp stamp_;
  std::size_t position_ = 0;
};

std::unique_ptr<ReadingFile> MemoryFileSystem::OpenForReading(const std::string& path,
                                                              IoResult& result) {
  auto file = files.find(path);
  if (faults.fail_open_read) {
    result = kInjectedError;
    return nullptr;
  }
  if (not_regular.count(path) != 0) {
    result = kNotRegularFile;
    return nullptr;
  }
  if (file == files.end()) {
    result = IsFolder(path) ? EISDIR : ENOENT;
    return nullptr;
  }
  // Without a time set by the test, a hash of the content stands in for it, so changed content
  // normally changes the stamp too.
  auto time = modified_times.find(path);
  const std::int64_t modified =
      time != modified_times.end()
          ? time->second
          : static_cast<std::int64_t>(std::hash<std::string>{}(file->second));
  result = 0;
  return std::make_unique<MemoryReadingFile>(*this, path, FileStamp{file->second.size(), modified});
}

// Returns at most max_bytes from the start. If only the close fails, the bytes are filled in
// although an error is returned.
IoResult MemoryFileSystem::ReadBytes(const std::string& path, std::size_t max_bytes,
                                     std::string& bytes) {
  bytes.clear();
  auto file = files.find(path);
  if (faults.fail_open_read) return kInjectedError;
  if (not_regular.count(path) != 0) return kNotRegularFile;
  if (file == files.end()) return IsFolder(path) ? EISDIR : ENOENT;
  if (faults.fail_read) return kInjectedError;
  bytes = file->second.substr(0, max_bytes);
  return faults.fail_close_read ? kInjectedError : 0;
}

std::unique_ptr<TextWriter> MemoryFileSystem::CreateText(const std::string& path,
                                                         IoResult& result) {
  if (faults.fail_create) {
    result = kInjectedError;
    return nullptr;
  }
  if (IsFolder(path)) {
    result = EISDIR;
    return nullptr;
  }
  // Creates the file or empties an existing one at once, before anything is written.
  files[path].clear();
  result = 0;
  return std::make_unique<MemoryTextWriter>(*this, path);
}

std::unique_ptr<TextWriter> MemoryFileSystem::AppendText(const std::string& path,
                                                         IoResult& result) {
  if (faults.fail_append) {
    result = kInjectedError;
    return nullptr;
  }
  // Appending never creates a file; a missing one gives ENOENT.
  if (!files.count(path)) {
    result = IsFolder(path) ? EISDIR : ENOENT;
    return nullptr;
  }
  result = 0;
  return std::make_unique<MemoryTextWriter>(*this, path);
}

std::unique_ptr<ByteFile> MemoryFileSystem::OpenBytesForUpdate(const std::string& path,
                                                               IoResult& result) {
  if (faults.fail_open_bytes) {
    result = kInjectedError;
    return nullptr;
  }
  if (!files.count(path)) {
    result = IsFolder(path) ? EISDIR : ENOENT;
    return nullptr;
  }
  result = 0;
  return std::make_unique<MemoryByteFile>(*this, path);
}

std::unique_ptr<PendingFile> MemoryFileSystem::CreatePendingFile(const std::string& path,
                                                                 IoResult& result) {
  if (faults.fail_create) {
    result = kInjectedError;
    return nullptr;
  }
  if (IsFolder(path)) {
    result = EISDIR;
    return nullptr;
  }
  // The temporary file lies in the target's folder: "/out/a.dxf" gets
  // "/out/.a.dxf.korvane-unfinished-1". Without a slash, rfind gives npos, and adding 1 wraps to
  // 0, so the folder part is empty. The running number keeps two pending files for one target
  // apart.
  std::string temp_path(path.substr(0, path.rfind('/') + 1));
  temp_path += "." + path.substr(path.rfind('/') + 1) + ".korvane-unfinished-" +
               std::to_string(++pending_count_);
  files[temp_path].clear();
  result = 0;
  return std::make_unique<MemoryPendingFile>(*this, path, std::move(temp_path));
}

// Replaces the content in one step, so the old content survives a failure. Write counting does not
// apply here.
IoResult MemoryFileSystem::ReplaceFileContent(const std::string& path, std::string_view content) {
  if (faults.fail_replace) return kInjectedError;
  if (IsFolder(path)) return EISDIR;
  files[path] = std::string(content);
  return 0;
}

bool MemoryFileSystem::CreateFolders(const std::string& path) {
  if (faults.fail_create_folders || path.empty()) return false;
  const std::string key = FolderKey(path);
  std::vector<std::string> chain;
  // Collects the parents, starting after the leading slash: "/a/b/c" gives "/a" and "/a/b", and
  // the full path follows below.
  for (std::size_t slash = key.find('/', 1); slash != std::string::npos;
       slash = key.find('/', slash + 1)) {
    chain.push_back(key.substr(0, slash));
  }
  chain.push_back(key);
  // A file in the way fails the whole path, as mkdir would below it.
  for (const std::string& folder : chain) {
    if (files.count(folder)) return false;
  }
  // Inserted only after the whole chain was checked, so a failure creates no folder. Existing
  // folders are no error.
  folders.insert(chain.begin(), chain.end());
  return true;
}

bool MemoryFileSystem::DeleteFile(const std::string& path) {
  if (faults.fail_delete) return false;
  return files.erase(path) != 0;
}

// Two existing files are the same only if their paths are identical; folders may differ in
// trailing slashes.
bool MemoryFileSystem::IsSameFile(const std::string& a, const std::string& b) {
  if (files.count(a) && files.count(b)) return a == b;
  return IsFolder(a) && FolderKey(a) == FolderKey(b);
}

// Lists direct children only. A deeper path such as "sub/a.fmc" adds its first part, "sub", as a
// folder, and the map merges repeated names.
bool MemoryFileSystem::ListFolder(const std::string& path, std::vector<FolderEntry>& entries) {
  entries.clear();
  if (faults.fail_list_folder || !IsFolder(path)) return false;
  const std::string prefix = ChildPrefix(FolderKey(path));
  std::map<std::string, bool> children;  // name -> is a folder
  ForEachBelow(files, prefix, [&children](std::string_view rest) {
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
      // try_emplace leaves an existing entry alone, so a name already known as a folder stays one.
      children.try_emplace(std::string(rest), false);
    } else {
      children[std::string(rest.substr(0, slash))] = true;
    }
  });
  ForEachBelow(folders, prefix, [&children](std::string_view rest) {
    children[std::string(rest.substr(0, rest.find('/')))] = true;
  });
  // Real folders report these two first; a scan has to skip them.
  entries.push_back({".", true});
  entries.push_back({"..", true});
  // The map is sorted, so the children come in byte order of their names.
  for (const auto& [name, is_folder] : children) entries.push_back({name, is_folder});
  return true;
}

}  // namespace korvane
