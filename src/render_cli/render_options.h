#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/convert_options.h"
#include "render/picture_options.h"

namespace korvane {

// The command line of korvane-render, as given; nothing here has touched a file yet.
struct RenderOptions {
  std::vector<std::string> sources;
  std::string output;
  std::optional<TargetMode> target_mode;
  std::optional<std::string> target_dir;
  std::optional<std::string> source_dir;
  std::optional<PictureFormat> format;  // unset: from -o's extension, else PNG
  PictureOptions picture;
  std::string layers;
  // One picture for a file manager: SOURCE and OUTPUT as two arguments, PNG on paper,
  // an existing OUTPUT replaced, tighter limits.
  bool thumbnail = false;
  bool overwrite = false;
  unsigned jobs = 1;
  OutputFormat report = OutputFormat::Text;
  bool quiet = false;
};

// The largest size a thumbnail may be asked for (the freedesktop thumbnail sizes' xx-large).
inline constexpr int kLargestThumbnail = 1024;

// Parses args (without the program name). Returns nothing when the run goes on; otherwise the
// exit status (those of korvane-convert), after the help or version text went to out or the
// usage error to err. default_jobs is what -j stands at when it is not given.
std::optional<int> ParseRenderOptions(const std::vector<std::string>& args, unsigned default_jobs,
                                      RenderOptions& options, std::ostream& out, std::ostream& err);

// The format of a picture file by its name's extension (.png, .svg, .pdf in any letter case).
std::optional<PictureFormat> FormatOfName(const std::string& path);
// The extension of a format, with its dot.
const char* ExtensionOf(PictureFormat format);

}  // namespace korvane
