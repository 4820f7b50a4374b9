#include "convert_command.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <ostream>

#include "conversion/conversion_engine.h"
#include "conversion/program_identity.h"
#include "platform/file_system.h"
#include "platform/path_style.h"

namespace korvane {
namespace {

struct ConvertOptions {
  std::vector<std::string> sources;
  std::string output;
  bool overwrite = false;
  bool debug = false;
};

std::string AbsolutePath(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return absolute.empty() ? path : absolute.lexically_normal().string();
}

// Like the batch run: ask the job whether the target exists first, then convert unless the
// existing target is to be left alone. Returns the job's final code.
std::int32_t RunJob(ConversionEngine& engine, const std::string& source, const std::string& target,
                    bool overwrite) {
  engine.SourceFileName = source;
  engine.TargetFileName = target;
  if (!overwrite) {
    engine.CheckTargetOnly = true;
    engine.ConvertFile();
    if (engine.Fehlerstatus == 12) return 12;
  }
  engine.CheckTargetOnly = false;
  engine.ConvertFile();
  return engine.Fehlerstatus;
}

}  // namespace

int RunConvertCommand(const std::vector<std::string>& args, FileSystem& fs, std::ostream& out,
                      std::ostream& err) {
  CLI::App app{"Converts FMC drawing files into DXF files.", "korvane-convert"};
  ConvertOptions options;
  app.add_option("SOURCE", options.sources, "FMC files to convert")->required();
  app.add_option("-o,--output", options.output, "target of a single SOURCE file");
  app.add_flag("--overwrite", options.overwrite, "overwrite existing targets");
  app.add_flag("--debug", options.debug, "keep failed targets");
  app.set_version_flag("--version", std::string("korvane-convert ") + kProgramVersion);

  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e, out, err);
    return code == 0 ? kExitAllConverted : kExitUsage;
  }
  if (!options.output.empty() && options.sources.size() != 1) {
    err << "korvane-convert: -o/--output needs exactly one SOURCE\n";
    return kExitUsage;
  }

  ConversionEngine engine(fs);
  engine.DebugMode = options.debug;
  engine.GeneratorComment = MakeGeneratorComment();
  engine.SecondComment = kSecondComment;

  int exit_code = kExitAllConverted;
  for (const std::string& given : options.sources) {
    const std::string source = AbsolutePath(given);
    const std::string target = options.output.empty()
                                   ? ReplaceExtension(source, ".dxf", NativePathStyle())
                                   : AbsolutePath(options.output);
    const std::int32_t code = RunJob(engine, source, target, options.overwrite);
    out << engine.StatusText();
    if (code != 0 && code != 12) exit_code = kExitSomeFailed;
  }
  return exit_code;
}

}  // namespace korvane
