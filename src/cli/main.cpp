#include <clocale>
#include <iostream>

#include "cli/convert_command.h"
#include "platform/file_system.h"

int main(int argc, char** argv) {
  std::setlocale(LC_TIME, "");
  const auto fs = korvane::MakeNativeFileSystem();
  return korvane::RunConvertCommand(std::vector<std::string>(argv + 1, argv + argc), *fs, std::cout,
                                    std::cerr);
}
