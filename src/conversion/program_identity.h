#pragma once

#include <string>

namespace korvane {

// Fixed texts of the program: where users find it, and what it writes into every DXF header.
inline constexpr const char* kHomePageAddress = "https://korvane.example.org";
inline constexpr const char* kMailAddress = "support@korvane.example.org";
inline constexpr const char* kAuthorName = "Korvane-Entwicklerteam";
inline constexpr const char* kProgramVersion = "01.03";

// The first comment line of every DXF file.
inline std::string MakeGeneratorComment() {
  return std::string("Generator: Korvane Ver.01.03 / Infos: ") + kHomePageAddress;
}

// The second comment line: what a reader of the drawing needs to know to use it.
inline constexpr const char* kSecondComment =
    "Quelle: FMC-Zeichnung; Kreisboegen als 2D-Polylinien mit Bulge";

}  // namespace korvane
