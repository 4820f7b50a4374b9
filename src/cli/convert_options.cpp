/*
 * Turns the command line into a ConvertOptions, or into an exit status when the run must not
 * start. ParseConvertOptions declares every option to CLI11, which stores most values straight
 * into the caller's options and checks each value and the simple needs and excludes pairs. Values
 * that need a conversion land in local variables first and are carried over after the parse.
 * CheckCombinations comes last, because it judges the finished options together and refuses those
 * that contradict each other.
 */
#include "convert_options.h"

#include <CLI/CLI.hpp>

#include <map>
#include <ostream>

#include "conversion/program_identity.h"

namespace korvane {
namespace {

// The same three names stand in the IsMember check of --target-mode. A name added there but not
// here would make at() throw after a successful parse.
const std::map<std::string, TargetMode> kTargetModes = {{"beside", target_mode::kBesideSource},
                                                        {"folder", target_mode::kIntoFolder},
                                                        {"mirror", target_mode::kMirrorTree}};

constexpr const char* kDescription =
    "Converts FMC drawing files into DXF files, one file, whole folder trees or the marked rows\n"
    "of a job list, with the same conversion, target rules, job list and run log as the\n"
    "desktop program.";

// A raw string, so line breaks and quotes reach --help exactly as they stand. Result 12 and the
// exit statuses are written out by hand and do not follow a change of the constants.
constexpr const char* kExamples = R"(Examples:
  korvane-convert teil.fmc -o teil.dxf
      one file to a named target
  korvane-convert --target-mode mirror --source-dir /cnc/fmc --target-dir /cnc/dxf /cnc/fmc
      every FMC file below /cnc/fmc, into the same sub-folders below /cnc/dxf
  korvane-convert --list auftrag.krv --update-list --log lauf.log
      the marked rows of a job list; their status cells are written back
  find /cnc/fmc -name '*.fmc' -print0 | korvane-convert -0 --files-from - --shard 2/8
      the part of a long list that is shard 2 of 8; the other seven run elsewhere

Results: one result text per job on stdout, in source order whatever -j is. A target that
exists already is left alone (result 12) unless --overwrite is given. A target appears
under its name only once it is complete, so a run that was killed converts only what is
missing when it is started again.
Exit status: 0 every job ended with 0 or left an existing target alone, 1 some job failed,
2 usage error, 3 interrupted (SIGINT/SIGTERM: running jobs stop after their current block,
their targets are removed, no further job starts).)";

// The returned int becomes a filled optional in CheckCombinations, so one return statement both
// reports the error and stops the run.
int UsageError(std::ostream& err, const std::string& message) {
  err << "korvane-convert: " << message << "\nRun with --help for more information.\n";
  return kExitUsage;
}

// Combinations that the parser itself cannot see.
std::optional<int> CheckCombinations(const ConvertOptions& o, std::ostream& err) {
  // Tells whether any option that steers the choice of targets was given. --list and -o both fix
  // the targets themselves, so they refuse all three.
  const bool targets_given = o.target_mode || o.target_dir || o.source_dir;
  // Tested first because the --list branch below returns on its own, and --update-list comes only
  // with --list: further down, this pair would slip through.
  if ((o.shard || o.shard_from_job_array) && o.update_list) {
    return UsageError(err,
                      "--shard and --update-list do not go together: every shard would "
                      "write the same job list");
  }
  // A job list brings its own sources and targets, so this branch settles everything about it and
  // returns; the checks after it deal with runs from SOURCEs alone.
  if (!o.list_file.empty()) {
    if (o.watch) return UsageError(err, "--watch and --list do not go together");
    if (!o.sources.empty() || !o.files_from.empty()) {
      return UsageError(err, "--list takes no SOURCE and no --files-from");
    }
    if (!o.output.empty() || targets_given || !o.settings_file.empty()) {
      return UsageError(err,
                        "--list takes every target from the job list; "
                        "-o, --settings and the --target-*/--source-dir options do not apply");
    }
    return std::nullopt;
  }
  if (o.sources.empty() && o.files_from.empty()) {
    return UsageError(err, "no SOURCE given (or --files-from FILE, or --list FILE)");
  }
  // Since --files-from is refused here and the check above wants a SOURCE or a list, --watch is
  // left with at least one SOURCE.
  if (o.watch && (!o.output.empty() || !o.files_from.empty() || o.shard || o.shard_from_job_array ||
                  o.dry_run)) {
    return UsageError(err,
                      "--watch takes SOURCE folders and the target options; -o, "
                      "--files-from, --shard and --dry-run do not apply");
  }
  if (!o.output.empty()) {
    // Only the number of SOURCEs is tested, not whether the one given is a file. The pipe handling
    // of RunConvertCommand relies on this check when it takes the first source for the only one.
    if (o.sources.size() != 1 || !o.files_from.empty()) {
      return UsageError(err, "-o/--output needs exactly one SOURCE");
    }
    if (targets_given || !o.settings_file.empty()) {
      return UsageError(err,
                        "-o/--output names the target itself; "
                        "--settings and the --target-*/--source-dir options do not apply");
    }
  }
  return std::nullopt;
}

}  // namespace

// Returns nothing when options is ready for the run. With a status, options may be partly filled
// and must not be used: CLI11 may have stored some values before it met the error.
std::optional<int> ParseConvertOptions(const std::vector<std::string>& args, unsigned default_jobs,
                                       ConvertOptions& options, std::ostream& out,
                                       std::ostream& err) {
  CLI::App app{kDescription, "korvane-convert"};
  app.footer(kExamples);
  // CLI11 takes "/name" for an option on Windows; there it is a path from the current drive's
  // root, and the options are the same "--name" ones everywhere.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("korvane-convert ") + kProgramVersion);
  app.get_formatter()->column_width(26);

  // These locals are bound to the parser by reference, so they hold their values only after
  // app.parse, and an option that was not given leaves its variable as it is set here.
  std::string mode, format = "text", shard_text, config_file;
  bool skip_existing = false;
  bool show_progress = false, hide_progress = false;
  // Set before the parse, so that it stays when -j is missing. The range check of -j applies to a
  // given value only, not to this default.
  options.jobs = default_jobs;

  app.add_option("SOURCE", options.sources,
                 "an FMC file, or a folder: every file below it whose name ends\n"
                 "in .fmc in any letter case, depth first, links to folders not\n"
                 "followed (e.g. teil.fmc, or teile/)")
      ->option_text("...");
  // The app owns the option; the pointer is kept only so that --null can name it in needs().
  CLI::Option* files_from =
      app.add_option("--files-from", options.files_from,
                     "read further SOURCEs from a list, one per line, as if they were\n"
                     "given here; - reads stdin (e.g. --files-from teile.txt)")
          ->option_text("FILE");
  // needs() works in one direction: -0 without --files-from is an error, while --files-from alone
  // reads lines. The blank option text replaces the note about needed options that CLI11 would
  // otherwise print after the name.
  app.add_flag("-0,--null", options.null_separated,
               "with --files-from: the list's entries end in NUL bytes, as\n"
               "find -print0 writes them (e.g. -0 --files-from -)")
      ->needs(files_from)
      ->option_text(" ");
  app.add_option("-o,--output", options.output,
                 "the target of a single SOURCE file (e.g. -o aus/teil.dxf)")
      ->option_text("FILE");
  app.add_option("--target-mode", mode,
                 "where the targets go: beside (next to each source), folder\n"
                 "(directly in the target folder) or mirror (in sub-folders of\n"
                 "the target folder that repeat the source's place below the\n"
                 "source folder); default beside, or the settings file's mode\n"
                 "(e.g. --target-mode mirror)")
      ->check(CLI::IsMember({"beside", "folder", "mirror"}))
      ->option_text("MODE");
  app.add_option("--target-dir", options.target_dir,
                 "the target folder of folder and mirror (e.g. --target-dir dxf)")
      ->option_text("DIR");
  app.add_option("--source-dir", options.source_dir,
                 "the source folder of mirror (e.g. --source-dir fmc)")
      ->option_text("DIR");
  app.add_option("--settings", options.settings_file,
                 "take mode and folders from a settings file of the desktop\n"
                 "program; the three options above override it\n"
                 "(e.g. --settings /opt/korvane/korvane.set)")
      ->option_text("FILE");
  CLI::Option* list =
      app.add_option("--list", options.list_file,
                     "convert the rows of a job list whose mark is M, in table order;\n"
                     "each row keeps its own target (e.g. --list auftrag.krv)")
          ->option_text("FILE.krv");
  app.add_flag("--update-list", options.update_list,
               "with --list: write the rows' new status cells back into the\n"
               "job list (e.g. --list auftrag.krv --update-list)")
      ->needs(list)
      ->option_text(" ");
  // Kept in a pointer for the excludes() of --skip-existing. CLI11 notes an exclusion on both
  // options, so this one needs the blank option text as well.
  CLI::Option* overwrite = app.add_flag("--overwrite", options.overwrite,
                                        "overwrite existing targets (e.g. --overwrite)")
                               ->option_text(" ");
  // Its variable is not read after the parse, since leaving targets alone is the default. What the
  // flag does is refuse an --overwrite beside it, for instance one that a config file brought in.
  app.add_flag("--skip-existing", skip_existing,
               "leave existing targets alone, the default: such a job reports\n"
               "12 and counts as done (e.g. --skip-existing)")
      ->excludes(overwrite)
      ->option_text(" ");
  // -j 0 is a usage error here, although a default_jobs of 0 in the environment stands for the
  // number of cores.
  app.add_option("-j,--jobs", options.jobs,
                 "convert N files at once, or one large file on N cores; jobs\n"
                 "with the same target run one after the other in source order;\n"
                 "default: the number of cores this process may use (e.g. -j 4)")
      ->check(CLI::Range(1u, 1024u))
      ->option_text("N");
  app.add_option("--shard", shard_text,
                 "convert only the jobs of shard K of N (0 <= K < N), chosen by a\n"
                 "stable hash of each target's path below the target folder, or\n"
                 "below the SOURCE folder for beside; auto: K and N from a Slurm\n"
                 "job array (e.g. --shard 3/8, --shard auto)")
      ->check(CLI::Validator(
          [](std::string& text) {
            // CLI11 takes an empty string as valid and any other as the error text. ParseShard
            // serves only as a test here; its result is fetched after the parse.
            return text == "auto" || ParseShard(text) ? std::string()
                                                      : "expected K/N with 0 <= K < N, or auto";
          },
          "K/N|auto"))
      ->option_text("K/N|auto");
  app.add_flag("--sync", options.sync,
               "flush each target and its folder entry to disk before its\n"
               "job reports success, for runs that must survive a power loss\n"
               "(e.g. --sync)");
  app.add_flag("--debug", options.debug, "keep the targets of failed jobs (e.g. --debug)");
  app.add_option("--log", options.log_file,
                 "write a run log in the desktop program's format: a start\n"
                 "entry, one entry per job and one for the saved job list\n"
                 "(e.g. --log lauf.log)")
      ->option_text("FILE");
  app.add_option("--format", format,
                 "text: each job's result text; json: one JSON object per line\n"
                 "for every job (source, target, code, message; row with\n"
                 "--list) and a summary line (e.g. --format json)")
      ->check(CLI::IsMember({"text", "json"}))
      ->option_text("text|json");
  app.add_flag("--dry-run", options.dry_run,
               "print each source and its target, convert nothing\n"
               "(e.g. --dry-run)");
  CLI::Option* progress_on =
      app.add_flag("--progress", show_progress,
                   "a progress line on stderr: files done, failures and files\n"
                   "per second; default when stderr is a terminal (e.g. --progress)")
          ->option_text(" ");
  // Two flags instead of one value, so that "neither given" remains a third case that can be told
  // apart after the parse.
  app.add_flag("--no-progress", hide_progress, "no progress line (e.g. --no-progress)")
      ->excludes(progress_on)
      ->option_text(" ");
  app.add_flag("-q,--quiet", options.quiet, "print failed jobs only (e.g. -q)");
  CLI::Option* watch = app.add_flag("--watch", options.watch,
                                    "hot folders: convert every FMC file below the SOURCE folders\n"
                                    "whose target is missing or older, then each one that arrives\n"
                                    "(also in folders made later) once it is complete; runs until\n"
                                    "SIGTERM or Ctrl+C; SIGHUP reads --settings again\n"
                                    "(e.g. --watch /export/fmc)")
                           ->option_text(" ");
  app.add_option("--settle", options.settle_seconds,
                 "with --watch: a file is complete once its size and time have\n"
                 "not changed for this long; default 2 (e.g. --settle 5)")
      ->needs(watch)
      ->check(CLI::Range(0.0, 3600.0))
      ->option_text("SECONDS");
  // The lower bound is above 0, unlike that of --settle, so --poll 0 is refused and the walks
  // cannot be set to follow each other without a pause.
  app.add_option("--poll", options.poll_seconds,
                 "with --watch: walk the folders this often instead of waiting\n"
                 "for the system's notifications, chosen by itself on NFS and\n"
                 "SMB/CIFS mounts, where those see nothing (e.g. --poll 10)")
      ->needs(watch)
      ->check(CLI::Range(0.01, 86400.0))
      ->option_text("SECONDS");
  // This folder and --failed-dir are independent: either may be given alone, and each is tied only
  // to --watch.
  app.add_option("--done-dir", options.done_dir,
                 "with --watch: move each source whose job converted it into\n"
                 "DIR, below its path in the watched folder (e.g. --done-dir\n"
                 "/export/erledigt)")
      ->needs(watch)
      ->option_text("DIR");
  app.add_option("--failed-dir", options.failed_dir,
                 "with --watch: move each source whose job failed into DIR, with\n"
                 "its result text beside it in NAME.fmc.txt (e.g. --failed-dir\n"
                 "/export/fehler)")
      ->needs(watch)
      ->option_text("DIR");

  // Read before parsing (ExpandConfigFiles): listed here for --help only.
  app.add_option("--config", config_file,
                 "read further arguments from FILE, one per line as on the\n"
                 "command line (--name value, or a SOURCE), no quotes, no shell;\n"
                 "# begins a comment line (e.g. --config /etc/korvane/watch.conf)")
      ->option_text("FILE");

  // CLI11's parse for a vector takes the arguments from its back, so they go in reversed: "-o
  // a.dxf t.fmc" is passed as "t.fmc", "a.dxf", "-o". In plain order a value would be met before
  // its option's name.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    // --help and --version arrive as exceptions too; exit() prints their text to out and returns
    // 0. For real errors CLI11 has a range of codes of its own, which are folded into kExitUsage
    // to keep to the documented statuses.
    const int code = app.exit(e, out, err);
    return code == 0 ? kExitAllConverted : kExitUsage;
  }

  // Without --target-mode the field is left alone, so CheckCombinations does not mistake the
  // default for a given option and refuse a plain -o or --list.
  if (!mode.empty()) options.target_mode = kTargetModes.at(mode);
  options.format = format == "json" ? OutputFormat::Json : OutputFormat::Text;
  // The flags exclude each other, so show_progress alone gives the answer: true for --progress,
  // false for --no-progress. With neither, the field stays empty and BatchRun goes by whether
  // stderr is a terminal.
  if (show_progress || hide_progress) options.progress = show_progress;
  // For auto only this flag is set and options.shard stays empty; RunConvertCommand fills it from
  // the job array's variables. That is why CheckCombinations asks for both fields.
  options.shard_from_job_array = shard_text == "auto";
  if (!shard_text.empty() && !options.shard_from_job_array) options.shard = ParseShard(shard_text);
  return CheckCombinations(options, err);
}

}  // namespace korvane
