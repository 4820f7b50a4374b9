#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <iostream>

#include "cli/convert_command.h"
#include "cli/interrupt_signal.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

int main(int argc, char** argv) {
  std::setlocale(LC_TIME, "");
  std::ios::sync_with_stdio(false);
  korvane::ConvertEnvironment env;
  env.interrupted = &korvane::InstallInterruptHandlers();
  env.stderr_is_terminal = ::isatty(STDERR_FILENO) == 1;
  env.program_path = korvane::ProgramPath();
  env.in = &std::cin;
  env.variable = [](const char* name) -> const char* { return std::getenv(name); };
  const auto fs = korvane::MakeNativeFileSystem();
  const int status = korvane::RunConvertCommand(std::vector<std::string>(argv + 1, argv + argc),
                                                *fs, std::cout, std::cerr, env);
  std::cout.flush();
  return status;
}
