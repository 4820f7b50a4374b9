#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "pipe_source.h"

namespace korvane {
namespace {

// How long one wait for the pipe lasts before the interrupt flag is looked at again.
constexpr int kPollMilliseconds = 100;

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

std::string ErrorText(int error) { return std::strerror(error); }

// Copies what the descriptor gives into the spool until its end.
SpoolStatus CopyUntilEnd(int from, int into, const std::atomic<bool>& interrupted,
                         std::string& error) {
  char buffer[64 * 1024];
  for (;;) {
    if (interrupted) return SpoolStatus::kInterrupted;
    pollfd wait{from, POLLIN, 0};
    const int ready = ::poll(&wait, 1, kPollMilliseconds);
    if (ready < 0 && errno != EINTR) {
      error = ErrorText(errno);
      return SpoolStatus::kFailed;
    }
    // A FIFO opened before any writer came reports nothing until one does.
    if (ready <= 0) continue;
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got == 0) return SpoolStatus::kSpooled;
    if (got < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      error = ErrorText(errno);
      return SpoolStatus::kFailed;
    }
    for (ssize_t written = 0; written < got;) {
      const ssize_t now = ::write(into, buffer + written, static_cast<std::size_t>(got - written));
      if (now < 0 && errno == EINTR) continue;
      if (now <= 0) {
        error = "cannot write the spool file: " + ErrorText(now < 0 ? errno : EIO);
        return SpoolStatus::kFailed;
      }
      written += now;
    }
  }
}

}  // namespace

bool IsPipeSource(std::string_view given) {
  if (given == "-" || given == "/dev/stdin" || StartsWith(given, "/dev/fd/") ||
      StartsWith(given, "/proc/self/fd/")) {
    return true;
  }
  struct stat info;
  return ::stat(std::string(given).c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

SpoolFile::~SpoolFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

SpoolStatus SpoolPipe(std::string_view given, const std::atomic<bool>& interrupted,
                      SpoolFile& spool, std::string& error) {
  // Opening the descriptor's name again gives the same pipe; O_NONBLOCK keeps the open of a
  // FIFO without a writer from waiting.
  const std::string path = given == "-" ? "/dev/stdin" : std::string(given);
  const int from = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (from < 0) {
    error = "cannot open " + std::string(given) + ": " + ErrorText(errno);
    return SpoolStatus::kFailed;
  }
  std::error_code ignored;
  std::string name =
      (std::filesystem::temp_directory_path(ignored) / "korvane-spool-XXXXXX.fmc").string();
  const int into = ::mkostemps(name.data(), 4, O_CLOEXEC);
  if (into < 0) {
    error = "cannot create a spool file in the temporary folder: " + ErrorText(errno);
    ::close(from);
    return SpoolStatus::kFailed;
  }
  spool.Own(name);
  SpoolStatus status = CopyUntilEnd(from, into, interrupted, error);
  if (::close(into) != 0 && status == SpoolStatus::kSpooled) {
    error = "cannot write the spool file: " + ErrorText(errno);
    status = SpoolStatus::kFailed;
  }
  ::close(from);
  return status;
}

}  // namespace korvane
