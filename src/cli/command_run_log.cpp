/*
 * Opens a command's run log if a log file was named: picks a clock, writes the start entry, and
 * keeps the file open for job entries.
 */
#include "command_run_log.h"

#include "cli/job_plan.h"
#include "platform/file_system.h"

namespace korvane {

void CommandRunLog::Start(const ConvertOptions& options, FileSystem& fs,
                          const ConvertEnvironment& env) {
  if (options.log_file.empty()) return;
  if (!env.clock) own_clock_ = MakeSystemClock();
  log_.emplace(fs, env.clock ? *env.clock : *own_clock_,
               AbsolutePath(options.log_file, fs.Style()));
  log_->StartRunLog(env.program_path);
  log_->KeepOpen();
}

}  // namespace korvane
