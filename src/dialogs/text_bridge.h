#pragma once

#include <QString>
#include <string>

namespace korvane {

// The program holds texts and paths as bytes (its own literals in UTF-8, paths as the system
// holds them); Qt holds Unicode. These two convert at the edge of the windows.
QString FromBytes(const std::string& bytes);
std::string ToBytes(const QString& text);

// A text whose lines end in CR LF, as a multi-line widget shows it (LF alone between lines).
QString DisplayText(const std::string& bytes);

}  // namespace korvane
