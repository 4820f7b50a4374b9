#pragma once

#include <sys/resource.h>

#include <cstddef>

namespace korvane::testing {

// While alive, no file of this process can grow beyond `bytes`: a write past the limit fails
// with EFBIG, the way a full disk fails it, also for root. The signal that such a write would
// raise is ignored for the time.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // False when the limit could not be set; the test cannot show a full disk then.
  bool active() const { return active_; }

 private:
  rlimit old_limit_{};
  void (*old_handler_)(int) = nullptr;
  bool active_ = false;
};

}  // namespace korvane::testing
