/*
 * Copies the variable's bytes unchanged; unset and empty look alike.
 */
#include <cstdlib>

#include "environment_text.h"

namespace korvane {

std::string EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace korvane
