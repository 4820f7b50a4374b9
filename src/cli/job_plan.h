#pragma once

#include <atomic>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/convert_options.h"
#include "persistence/job_list_file.h"
#include "persistence/settings_record.h"
#include "platform/path_style.h"

namespace korvane {

class FileSystem;

// One conversion to run: a source and its target, and the job's position in the job table
// from 1 (the row of a job list, or the place among all files found for the SOURCE arguments).
struct PlannedJob {
  std::string source;
  std::string target;
  int row = 0;
  // Where the source's content is read from when not from source itself: the spool file of a
  // source given as a pipe.
  std::string read_from{};
  bool operator==(const PlannedJob&) const = default;
};

// Everything a run converts, in source order.
struct JobPlan {
  std::vector<PlannedJob> jobs;
  // With --list: every row of the job list (marked or not) and the list's full path.
  bool from_list = false;
  std::vector<JobRow> rows;
  std::string list_file;
};

// The settings record whose folder rule derives the targets: the settings file's, or the
// defaults, with the mode and folders given on the command line put in. Folders given on the
// command line become full paths without a final separator, the form under which the mirrored
// tree comes out with single separators. Returns an exit status on a usage error.
std::optional<int> ResolveTargetRule(const ConvertOptions& options, FileSystem& fs,
                                     SettingsRecord& settings, std::ostream& err);

// Turns the SOURCE arguments, then the listed sources (the content of --files-from), or the
// job list into the jobs of the run: folders are walked like the add-folder command, targets
// come from -o or the folder rule; a job list gives its marked rows with their own targets.
// With a shard, only the jobs of that shard are kept; every job keeps the row it has in the
// whole run. Returns an exit status when the run must not go on: a usage error (a job list that
// does not load, a rule that cannot place targets), or an interrupt during a folder walk.
std::optional<int> PlanJobs(const ConvertOptions& options, std::string_view listed_sources,
                            FileSystem& fs, const std::atomic<bool>& interrupted, JobPlan& plan,
                            std::ostream& err);

// The full, lexically normalised form of a path given on the command line, spelled in the style
// of the file system that holds it. A file system of the machine's own style takes a relative
// path from the working folder; one of another style (the memory file system of the tests,
// POSIX on Windows too) has none of the machine's, so there a path is only normalised: a POSIX
// path that starts with "/" is full already.
std::string AbsolutePath(const std::string& path, PathStyle style);

}  // namespace korvane
