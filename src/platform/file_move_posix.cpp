#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "file_move.h"
#include "native_file.h"
#include "temporary_name.h"

namespace korvane {
namespace {

std::string Reason(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// Copies from's bytes into a new file at to; 0 or an errno value.
int CopyBytes(int in, int out) {
  char buffer[64 * 1024];
  for (;;) {
    std::size_t got = 0;
    if (IoResult result = native::ReadSome(in, buffer, sizeof buffer, got)) return result;
    if (got == 0) return 0;
    if (IoResult result = native::WriteAll(out, buffer, got)) return result;
  }
}

// The file for the copy, in to's folder: one without a name where the file system offers it,
// so that a copy cut short, even by SIGKILL, leaves nothing; else a hidden one (temp set).
int CreateCopy(const std::string& to, mode_t mode, std::string& temp) {
  const std::size_t slash = to.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : to.substr(0, slash + 1);
  const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  // These errors only say that the file system has no files without a name.
  if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return unnamed;
  const std::string_view named_folder(to.data(), slash == std::string::npos ? 0 : slash + 1);
  const std::string_view name = std::string_view(to).substr(named_folder.size());
  int out = -1;
  for (int attempt = 0; out < 0 && attempt < 8; ++attempt) {
    temp = PendingSiblingName(named_folder, name);
    out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0 && errno != EEXIST) break;
  }
  if (out < 0) temp.clear();
  return out;
}

bool CopyThenRemove(const std::string& from, const std::string& to, std::string& error) {
  // Not blocking: a FIFO without a writer would hold the open for good; it is refused below.
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (in < 0) {
    error = Reason("cannot open " + from, errno);
    return false;
  }
  struct stat info;
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    error = from + " is not a regular file";
    return false;
  }
  std::string temp;
  const int out = CreateCopy(to, info.st_mode & 0777, temp);
  if (out < 0) {
    ::close(in);
    error = Reason("cannot create a copy beside " + to, errno);
    return false;
  }
  int result = CopyBytes(in, out);
  if (result == 0) result = native::SyncContent(out);
  bool published = false;
  if (result == 0 && temp.empty()) result = native::NameUnnamed(out, to, temp, published);
  if (::close(out) != 0 && result == 0) result = errno;
  ::close(in);
  if (result == 0 && !published) result = native::MoveOnto(temp, to);
  if (result != 0) {
    if (!temp.empty()) ::unlink(temp.c_str());
    error = Reason("cannot copy " + from + " to " + to, result);
    return false;
  }
  native::SyncFolderOf(to);
  if (::unlink(from.c_str()) != 0) {
    error = Reason("copied to " + to + ", but cannot remove " + from, errno);
    return false;
  }
  return true;
}

}  // namespace

bool MoveFileAcross(const std::string& from, const std::string& to, std::string& error) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV) {
    error = Reason("cannot move " + from + " to " + to, errno);
    return false;
  }
  return CopyThenRemove(from, to, error);
}

}  // namespace korvane
