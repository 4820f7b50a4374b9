/*
 * Lowers only the soft file size limit, which allows the destructor to raise it again, and ignores
 * SIGXFSZ, whose default action would end the process.
 */
#include "support/file_size_limit.h"

#include <csignal>

namespace korvane::testing {

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
  getrlimit(RLIMIT_FSIZE, &old_limit_);
  old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit_;
  limit.rlim_cur = bytes;
  active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_limit_);
  std::signal(SIGXFSZ, old_handler_);
}

}  // namespace korvane::testing
