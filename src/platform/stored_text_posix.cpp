/*
 * Copies the bytes both ways, so even invalid UTF-8 survives a round trip.
 */
#include "stored_text.h"

namespace korvane {

std::string StoredTextFromProgramText(std::string_view text) { return std::string(text); }

std::string ProgramTextFromStoredText(std::string_view stored) { return std::string(stored); }

}  // namespace korvane
