/*
 * Turns the argument list into a filled RenderOptions, or into an exit status when the run stops
 * here. The parser library checks each option by itself and leaves the choice words as plain
 * strings; these are then looked up in the tables at the top, the scale text is parsed, and the
 * rules between options are checked. Defaults that depend on other options come last: the format
 * first, then the look, which needs the format. The words allowed in the option checks must match
 * the table keys, because the lookups do not handle an unknown word.
 */
#include "render_options.h"

#include <CLI/CLI.hpp>

#include <map>
#include <ostream>

#include "conversion/program_identity.h"
#include "platform/path_style.h"

namespace korvane {
namespace {

// The keys are the words --target-mode accepts. A word added to the option's check but not here
// would make at() throw outside the try block of ParseRenderOptions.
const std::map<std::string, TargetMode> kTargetModes = {{"beside", target_mode::kBesideSource},
                                                        {"folder", target_mode::kIntoFolder},
                                                        {"mirror", target_mode::kMirrorTree}};
// Serves two lookups: the --format word and a file name's extension. Keys are therefore lower case
// and without a dot.
const std::map<std::string, PictureFormat> kFormats = {{"png", PictureFormat::Png},
                                                       {"svg", PictureFormat::Svg},
                                                       {"pdf", PictureFormat::Pdf}};
const std::map<std::string, Paper> kPapers = {{"A4", Paper::A4},
                                              {"A3", Paper::A3},
                                              {"fit", Paper::Fit}};

constexpr const char* kDescription =
    "Draws FMC and DXF drawings as PNG, SVG or PDF files: the drawing the preview shows, for\n"
    "archives, prints and file managers. An FMC file is converted in memory; nothing is\n"
    "written beside it.";

constexpr const char* kExamples = R"(Examples:
  korvane-render teil.fmc -o teil.png
      a 1024-pixel picture on the preview's dark field
  korvane-render teil.dxf -o teil.pdf --paper A3 --scale 1:10
      a plot on A3 at 1:10, the scale noted in a corner
  korvane-render --format svg --target-mode mirror --source-dir /cnc/fmc --target-dir /cnc/svg /cnc/fmc
      every FMC file below /cnc/fmc as SVG, into the same sub-folders below /cnc/svg
  korvane-render --thumbnail -s 256 teil.fmc /tmp/vorschau.png
      what a file manager calls (share/thumbnailers/korvane.thumbnailer)

A source that cannot be drawn (missing, broken, empty, or beyond the limits) gets no
picture at all; a picture appears under its name only once it is complete. A picture that
exists already is left alone unless --overwrite is given.
Exit status: 0 every source was drawn or its picture left alone, 1 some source failed,
2 usage error, 3 interrupted.)";

// Returns the status as well as printing, so a caller can report and leave in one return
// statement.
int UsageError(std::ostream& err, const std::string& message) {
  err << "korvane-render: " << message << "\nRun with --help for more information.\n";
  return kExitUsage;
}

// Changes ASCII letters only, whatever the locale; the bytes of multi-byte UTF-8 characters lie
// outside A to Z and pass through unchanged.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The result reads the other way round from a bool: a value means failure, nothing means success.
// "1:50" sets scale to 50; "2:1", "1:0" and "1:" are refused and leave scale as it was.
std::optional<int> ParseScale(const std::string& text, int& scale) {
  if (!text.starts_with("1:")) return kExitUsage;
  try {
    std::size_t used = 0;
    const long n = std::stol(text.substr(2), &used);
    // stol stops at the first character it cannot use, so the count must cover the whole rest:
    // "1:50mm" uses 2 of 4 characters and is refused. The upper bound also keeps the cast to int
    // lossless.
    if (used != text.size() - 2 || n < 1 || n > 1'000'000) return kExitUsage;
    scale = static_cast<int>(n);
  } catch (const std::exception&) {
    // stol throws when there is no number at all, as in "1:", or when it does not fit a long.
    return kExitUsage;
  }
  return std::nullopt;
}

// Checks the rules that span several options and fills in what follows from them: the thumbnail
// settings, or the format from the output name. It must run while an unset format is still unset.
std::optional<int> CheckCombinations(RenderOptions& o, std::ostream& err) {
  const bool targets_given = o.target_mode || o.target_dir || o.source_dir;
  if (o.thumbnail) {
    // In this mode the second positional argument is the output, so exactly two are needed and
    // every other way of naming a target is refused.
    if (o.sources.size() != 2 || !o.output.empty() || targets_given) {
      return UsageError(err, "--thumbnail takes SOURCE and OUTPUT, nothing else");
    }
    if (o.format && *o.format != PictureFormat::Png) {
      return UsageError(err, "--thumbnail writes PNG");
    }
    // The option's own range goes up to 16384, so -s 2048 passes the parser and is refused only
    // here.
    if (o.picture.size > kLargestThumbnail) {
      return UsageError(err, "--thumbnail: -s is at most " + std::to_string(kLargestThumbnail));
    }
    // From here on the thumbnail looks like an ordinary run with one source and -o. The name must
    // be copied before pop_back removes it from the sources.
    o.output = o.sources.back();
    o.sources.pop_back();
    o.format = PictureFormat::Png;
    o.overwrite = true;
    o.quiet = true;  // a file manager reads the picture, not what is printed
    return std::nullopt;
  }
  if (o.sources.empty()) return UsageError(err, "no SOURCE given");
  if (!o.output.empty()) {
    // Counts arguments, not drawings: a single folder passes this test too.
    if (o.sources.size() != 1) return UsageError(err, "-o/--output needs exactly one SOURCE");
    if (targets_given) {
      return UsageError(err,
                        "-o/--output names the picture itself; "
                        "the --target-*/--source-dir options do not apply");
    }
    // An explicit --format wins over the extension, so "-o teil.dat --format svg" is accepted
    // although .dat names no format.
    if (!o.format) {
      o.format = FormatOfName(o.output);
      if (!o.format) {
        return UsageError(err, "cannot tell the format from " + o.output +
                                   "'s name: give --format png, svg or pdf");
      }
    }
  }
  return std::nullopt;
}

}  // namespace

// Looks at the file name part only, so a dot in a folder name is not taken for an extension.
// "Teil.PDF" becomes "teil.pdf" and finds "pdf"; a name without a dot, or ending in one, gives
// nothing.
std::optional<PictureFormat> FormatOfName(const std::string& path) {
  const std::string name = Lower(std::string(FileNamePart(path, NativePathStyle())));
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  const auto it = kFormats.find(name.substr(dot + 1));
  if (it == kFormats.end()) return std::nullopt;
  return it->second;
}

const char* ExtensionOf(PictureFormat format) {
  switch (format) {
    case PictureFormat::Png:
      return ".png";
    case PictureFormat::Svg:
      return ".svg";
    case PictureFormat::Pdf:
      return ".pdf";
  }
  // Reached only by a value that has no case above.
  return ".png";
}

// The parser writes straight into options, so after a returned status options may be partly filled
// and should not be used for a run.
std::optional<int> ParseRenderOptions(const std::vector<std::string>& args, unsigned default_jobs,
                                      RenderOptions& options, std::ostream& out,
                                      std::ostream& err) {
  CLI::App app{kDescription, "korvane-render"};
  app.footer(kExamples);
  // Otherwise the library would, on Windows, read an argument such as /cnc/fmc as an option
  // instead of a path.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("korvane-render ") + kProgramVersion);
  app.get_formatter()->column_width(26);

  // An empty string stands for "not given". paper and report start with their default words, so
  // the code after parsing needs no special case for them.
  std::string mode, format, background, paper = "A4", scale, report = "text";
  // Set before parsing, so that -j overwrites it. The range check on -j applies to a given value,
  // not to this default.
  options.jobs = default_jobs;

  app.add_option("SOURCE", options.sources,
                 "an FMC or DXF file, or a folder: every FMC file below it, as\n"
                 "korvane-convert finds them (e.g. teil.fmc, teil.dxf, teile/)")
      ->option_text("...");
  app.add_option("-o,--output", options.output,
                 "the picture of a single SOURCE; its extension chooses the\n"
                 "format unless --format is given (e.g. -o teil.pdf)")
      ->option_text("FILE");
  app.add_option("--format", format,
                 "png, svg or pdf; default: -o's extension, else png\n"
                 "(e.g. --format svg)")
      ->check(CLI::IsMember({"png", "svg", "pdf"}))
      ->option_text("png|svg|pdf");
  app.add_option("-s,--size", options.picture.size,
                 "PNG and SVG: the longest side in pixels, proportions kept\n"
                 "(default 1024; e.g. -s 256)")
      ->check(CLI::Range(16, 16384))
      ->option_text("N");
  app.add_option("--background", background,
                 "dark: the preview's dark field; light: white paper, colour 7\n"
                 "black, pale colours darkened; default dark, light for PDF\n"
                 "and thumbnails (e.g. --background light)")
      ->check(CLI::IsMember({"dark", "light"}))
      ->option_text("dark|light");
  app.add_option("--paper", paper,
                 "PDF: the sheet, landscape when the drawing is wide; fit: a\n"
                 "page as large as the drawing (default A4; e.g. --paper A3)")
      ->check(CLI::IsMember({"A4", "A3", "fit"}))
      ->option_text("A4|A3|fit");
  app.add_option("--scale", scale,
                 "PDF: the drawing at this scale, its units as millimetres,\n"
                 "noted in a corner; default: fitted to the paper\n"
                 "(e.g. --scale 1:50)")
      ->option_text("1:N");
  // Kept as raw text here; the list is not split or checked. A value that starts with a dash needs
  // the = form, since as a separate argument it would be read as an option.
  app.add_option("--layers", options.layers,
                 "the layers to show, by name, comma-separated; -NAME hides a\n"
                 "layer; default: the layers the drawing switches on\n"
                 "(e.g. --layers KONTUR,BOHRUNG or --layers=-MASSE)")
      ->option_text("LIST");
  app.add_option("--target-mode", mode,
                 "where the pictures go: beside (next to each source), folder\n"
                 "or mirror, as with korvane-convert (e.g. --target-mode mirror)")
      ->check(CLI::IsMember({"beside", "folder", "mirror"}))
      ->option_text("MODE");
  app.add_option("--target-dir", options.target_dir,
                 "the target folder of folder and mirror (e.g. --target-dir png)")
      ->option_text("DIR");
  app.add_option("--source-dir", options.source_dir,
                 "the source folder of mirror (e.g. --source-dir fmc)")
      ->option_text("DIR");
  app.add_flag("--overwrite", options.overwrite, "replace existing pictures (e.g. --overwrite)");
  app.add_flag("--thumbnail", options.thumbnail,
               "for file managers: SOURCE OUTPUT, a PNG on light paper at most\n"
               "-s pixels (up to 1024), within tighter limits of size, time\n"
               "and memory (e.g. --thumbnail -s 256 teil.fmc out.png)");
  app.add_option("-j,--jobs", options.jobs,
                 "draw N files at once; default: the number of cores this\n"
                 "process may use (e.g. -j 4)")
      ->check(CLI::Range(1u, 1024u))
      ->option_text("N");
  app.add_option("--report", report,
                 "text: a line per source; json: one JSON object per line for\n"
                 "every source (source, target, status, message) and a\n"
                 "summary line (e.g. --report json)")
      ->check(CLI::IsMember({"text", "json"}))
      ->option_text("text|json");
  app.add_flag("-q,--quiet", options.quiet, "report failed sources only (e.g. -q)");

  // This overload of parse takes the arguments last to first, because it consumes them from the
  // back: {"-s", "256", "a.fmc"} is passed as {"a.fmc", "256", "-s"}.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    // Help and version requests arrive as exceptions too; exit prints their text and returns 0 for
    // them. The library's various error codes are all folded into the one usage status.
    const int code = app.exit(e, out, err);
    return code == 0 ? kExitAllConverted : kExitUsage;
  }

  // at() finds its key because the option checks let only the table's words through.
  if (!mode.empty()) options.target_mode = kTargetModes.at(mode);
  if (!format.empty()) options.format = kFormats.at(format);
  options.picture.paper = kPapers.at(paper);
  options.report = report == "json" ? OutputFormat::Json : OutputFormat::Text;
  // A value returned by ParseScale means the text was refused, so the condition is true on
  // failure.
  if (!scale.empty() && ParseScale(scale, options.picture.scale)) {
    return UsageError(err, "--scale wants 1:N with N from 1 to 1000000, not " + scale);
  }
  // Needs the mode and format set above, and must come before the PNG default below: with a format
  // already set, the extension of -o would never be looked at.
  if (auto status = CheckCombinations(options, err)) return status;
  if (!options.format) options.format = PictureFormat::Png;
  // An explicit --background wins; otherwise the kind of output decides. "-o teil.pdf" gives the
  // light look, "-o teil.png" the dark one, and a thumbnail is light although it is PNG.
  const bool paper_look = options.thumbnail || *options.format == PictureFormat::Pdf;
  options.picture.look = background.empty()
                             ? (paper_look ? DrawingLook::Light : DrawingLook::Dark)
                             : (background == "light" ? DrawingLook::Light : DrawingLook::Dark);
  return std::nullopt;
}

}  // namespace korvane
