#pragma once

#include <atomic>
#include <iosfwd>

#include "cli/convert_command.h"
#include "cli/convert_options.h"

namespace korvane {

class FileSystem;

// korvane-convert --watch: first every FMC file below the SOURCE folders whose target is
// missing or older than it is converted (the catch-up), then every FMC file that arrives
// below them, folders made later included, once it has settled, under the same rule. Jobs run
// in blocks on the usual runner with the target rule, run log and result output of a batch
// run. Runs until interrupted turns true; the running block ends as a batch run ends. Returns
// the exit status: 0, or 2 for a usage error.
int RunWatchService(const ConvertOptions& options, FileSystem& fs, std::ostream& out,
                    std::ostream& err, const ConvertEnvironment& env,
                    const std::atomic<bool>& interrupted);

}  // namespace korvane
