/*
 * Names a file beside the program, following the platform's own path rules.
 */
#include "program_path.h"

#include "path_style.h"

namespace korvane {

std::string ProgramFileWithExtension(std::string_view program_path, std::string_view ext) {
  return ReplaceExtension(program_path, ext, NativePathStyle());
}

}  // namespace korvane
