#pragma once

#include <string>

#include "conversion/program_identity.h"

namespace korvane {

// Fixed texts of the main window and its info window. The addresses and the DXF comment lines
// are the conversion engine's (the headless converter writes the same header), named here as
// the window logic knows them.
inline constexpr const char* HomePageAddress = kHomePageAddress;
inline constexpr const char* MailAddress = kMailAddress;
inline constexpr const char* AuthorName = kAuthorName;

inline constexpr const char* kMainWindowCaption = "Korvane    Ver.: 01.03";
inline constexpr const char* kInfoVersionText = "Korvane-Konverter Ver.: 01.03";
inline constexpr const char* kInfoDateText = "31.10.2008 - 19.11.2008";

inline std::string GeneratorCommentText() { return MakeGeneratorComment(); }
inline constexpr const char* kSecondCommentText = kSecondComment;

}  // namespace korvane
