#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/wide_text.h"
#else
#include <unistd.h>
#endif

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "cli/interrupt_signal.h"
#include "platform/file_system.h"
#include "platform/memory_reuse.h"
#include "platform/program_path.h"

namespace {

int Run(std::vector<std::string> arguments, bool stderr_is_terminal) {
  std::setlocale(LC_TIME, "");
  std::ios::sync_with_stdio(false);
  korvane::KeepFreedMemoryForReuse();
  korvane::ConvertEnvironment env;
  env.interrupted = &korvane::InstallInterruptHandlers();
  env.count_hangups = [] { return &korvane::CountHangups(); };
  env.stderr_is_terminal = stderr_is_terminal;
  env.program_path = korvane::ProgramPath();
  env.in = &std::cin;
  env.variable = [](const char* name) -> const char* { return std::getenv(name); };
  const auto fs = korvane::MakeNativeFileSystem();
  const int status =
      korvane::RunConvertCommand(std::move(arguments), *fs, std::cout, std::cerr, env);
  std::cout.flush();
  return status;
}

}  // namespace

#ifdef _WIN32
// The wide entry point: arguments arrive as the user typed them, whatever the ANSI code page.
int wmain(int argc, wchar_t** argv) {
  // The texts end their lines themselves (CR LF where the format wants it): the C runtime's
  // text mode would put a CR before every LF again, so both outputs are written as bytes.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return Run(korvane::Utf8Arguments(argc, argv), _isatty(_fileno(stderr)) != 0);
}
#else
int main(int argc, char** argv) {
  return Run(std::vector<std::string>(argv + 1, argv + argc), ::isatty(STDERR_FILENO) == 1);
}
#endif
