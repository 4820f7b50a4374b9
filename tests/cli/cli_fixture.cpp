/*
 * Runs the convert command in-process for the CLI tests and turns what it leaves behind into
 * comparable values. Convert feeds it the fixture's clock, stdin_text and variables and captures
 * both output streams; TreeContent and JsonLines then make the files and the JSON output easy to
 * compare.
 */
#include "cli_fixture.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace korvane::testing {

CommandRun CliTest::Convert(const std::vector<std::string>& args) {
  ConvertEnvironment env;
  env.clock = &clock;
  env.program_path = kProgramPath;
  env.default_jobs = 2;
  std::istringstream in(stdin_text);
  env.in = &in;
  // An unset name gives null, as getenv does. The pointer leads into the map's own string, so
  // variables must not change during the run.
  env.variable = [this](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
  std::ostringstream out, err;
  const int code = RunConvertCommand(args, *fs, out, err, env);
  return {code, out.str(), err.str()};
}

void CliTest::Put(const std::string& relative, const std::string& bytes) {
  WriteFileBytes(dir / relative, bytes);
}

std::map<std::string, std::string> TreeContent(const std::filesystem::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    tree[std::filesystem::relative(entry.path(), root).generic_string()] =
        ReadFileBytes(entry.path().string());
  }
  return tree;
}

std::vector<nlohmann::json> JsonLines(const std::string& text) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(text);
  // A line that is not JSON throws and fails the test; empty text gives an empty list.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

}  // namespace korvane::testing
