#pragma once

#include <memory>
#include <optional>

#include "cli/convert_command.h"
#include "cli/convert_options.h"
#include "persistence/run_log.h"
#include "platform/date_time.h"

namespace korvane {

class FileSystem;

// The run log of a command given --log FILE: begun with its start entry and kept open for the
// job entries. Holds nothing before Start, and nothing after it without --log.
class CommandRunLog {
 public:
  void Start(const ConvertOptions& options, FileSystem& fs, const ConvertEnvironment& env);

  RunLog* operator->() { return &*log_; }
  explicit operator bool() const { return log_.has_value(); }

 private:
  // The machine's clock when the environment brings none; it must outlive the log.
  std::unique_ptr<Clock> own_clock_;
  std::optional<RunLog> log_;
};

}  // namespace korvane
