#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace korvane::testing {

// While alive, no file of this process can grow beyond `bytes`: a write past the limit fails
// with EFBIG, the way a full disk fails it, also for root. The signal that such a write would
// raise is ignored for the time.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::size_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_limit_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_limit_;
    limit.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_limit_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool active() const { return active_; }

 private:
  rlimit old_limit_{};
  void (*old_handler_)(int) = nullptr;
  bool active_ = false;
};

}  // namespace korvane::testing
