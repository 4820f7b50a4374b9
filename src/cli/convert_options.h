#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/shard.h"
#include "persistence/settings_record.h"

namespace korvane {

// Where the results go and in which form.
enum class OutputFormat { Text, Json };

// The command line of korvane-convert, as given; nothing here has touched a file yet.
struct ConvertOptions {
  std::vector<std::string> sources;
  std::string files_from;  // a list of further sources; "-" is stdin
  bool null_separated = false;
  std::string output;
  std::optional<TargetMode> target_mode;
  std::optional<std::string> target_dir;
  std::optional<std::string> source_dir;
  std::string settings_file;
  std::string list_file;
  bool update_list = false;
  bool overwrite = false;
  unsigned jobs = 1;
  bool debug = false;
  std::string log_file;
  OutputFormat format = OutputFormat::Text;
  bool dry_run = false;
  std::optional<bool> progress;  // unset: on when stderr is a terminal
  bool quiet = false;
  bool sync = false;
  std::optional<Shard> shard;
  bool shard_from_job_array = false;  // --shard auto: the shard comes from the environment
  // --watch: the SOURCEs are folders to watch; each FMC file arriving below them is converted
  // once its size and time have not changed for settle_seconds. poll_seconds set: the folders
  // are walked that often instead of waiting for the kernel's notifications.
  bool watch = false;
  double settle_seconds = 2.0;
  std::optional<double> poll_seconds;
  // With --watch: where each source goes after its job, below its path relative to the watched
  // folder it came from; empty: it stays.
  std::string done_dir;
  std::string failed_dir;
};

// Exit statuses of korvane-convert.
inline constexpr int kExitAllConverted = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 3;

// Parses args (without the program name). Returns nothing when the run goes on; otherwise the
// exit status, after the help or version text went to out or the usage error to err.
// default_jobs is what -j stands at when it is not given.
std::optional<int> ParseConvertOptions(const std::vector<std::string>& args, unsigned default_jobs,
                                       ConvertOptions& options, std::ostream& out,
                                       std::ostream& err);

}  // namespace korvane
