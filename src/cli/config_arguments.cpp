/*
 * Replaces each config option in the argument list by the arguments its file holds, before any
 * option is parsed. ExpandConfigFiles reads a file and hands its text to ConfigFileArguments,
 * which cuts it into lines and lets AddLine turn each into one or two arguments. They take the
 * place of the option that named the file, so order is kept. An error text gains its line number
 * on the way back, then the file name.
 */
#include "config_arguments.h"

#include <limits>
#include <ostream>

#include "cli/convert_options.h"
#include "platform/file_system.h"

namespace korvane {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kConfigOption = "--config";

std::string_view Trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

// The prefix compared is one character longer than the option, so "--config=x" matches and
// "--configs" does not.
bool NamesConfigOption(std::string_view arg) {
  return arg == kConfigOption || arg.substr(0, kConfigOption.size() + 1) == "--config=";
}

// Appends the arguments of one line that is neither empty nor a comment.
bool AddLine(std::string_view line, std::vector<std::string>& args, std::string& error) {
  if (line.front() != '-') {
    args.emplace_back(line);
    return true;
  }
  const std::size_t name_end = line.find_first_of(kBlanks);
  const std::string_view name = line.substr(0, name_end);
  if (NamesConfigOption(name)) {
    error = "a config file cannot name another one";
    return false;
  }
  args.emplace_back(name);
  // The line came in trimmed, so a blank after the name means that a value follows: "--log  my
  // run.log" gives "--log" and "my run.log".
  if (name_end != std::string_view::npos) args.emplace_back(Trimmed(line.substr(name_end)));
  return true;
}

}  // namespace

std::optional<std::vector<std::string>> ConfigFileArguments(std::string_view text,
                                                            std::string& error) {
  std::vector<std::string> args;
  for (int number = 1; !text.empty(); ++number) {
    const std::size_t end = text.find('\n');
    std::string_view line = Trimmed(text.substr(0, end));
    // Consumed before the checks below can skip the line, or the loop would not end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Trimmed leaves a CR in place, so blanks before it need a second pass: "--sync \r" becomes
    // "--sync".
    if (!line.empty() && line.back() == '\r') line = Trimmed(line.substr(0, line.size() - 1));
    if (line.empty() || line.front() == '#') continue;
    if (line.find('\0') != std::string_view::npos) {
      error = "line " + std::to_string(number) + " holds a NUL byte";
      return std::nullopt;
    }
    if (!AddLine(line, args, error)) {
      error = "line " + std::to_string(number) + ": " + error;
      return std::nullopt;
    }
  }
  return args;
}

std::optional<int> ExpandConfigFiles(const std::vector<std::string>& args, FileSystem& fs,
                                     std::vector<std::string>& expanded, std::ostream& err) {
  expanded.clear();
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!NamesConfigOption(args[i])) {
      expanded.push_back(args[i]);
      continue;
    }
    // The "=" form is cut after the "="; otherwise the next argument is the name, and i moves past
    // it so that it is not copied as a SOURCE.
    std::string name = args[i].size() > kConfigOption.size()
                           ? args[i].substr(kConfigOption.size() + 1)
                           : (i + 1 < args.size() ? args[++i] : std::string());
    if (name.empty()) {
      err << "korvane-convert: --config needs a FILE\nRun with --help for more information.\n";
      return kExitUsage;
    }
    std::string text, error;
    if (fs.ReadBytes(name, std::numeric_limits<std::size_t>::max(), text) != 0) {
      err << "korvane-convert: cannot read the config file " << name << "\n";
      return kExitUsage;
    }
    const auto file_args = ConfigFileArguments(text, error);
    if (!file_args) {
      err << "korvane-convert: " << name << ": " << error << "\n";
      return kExitUsage;
    }
    expanded.insert(expanded.end(), file_args->begin(), file_args->end());
  }
  return std::nullopt;
}

}  // namespace korvane
