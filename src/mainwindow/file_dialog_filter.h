#pragma once

#include <QStringList>
#include <string>

namespace korvane {

// Turns a filter of description|pattern pairs ("Text (*.x)|*.x|Alle (*.*)|*.*") into the name
// filters of a Qt file dialog. Qt reads the patterns from the parentheses at the end of each
// entry, so a description that already ends in its own patterns is used as it is (blanks after
// them dropped); any other description gets its patterns appended in parentheses. Several
// patterns of one entry are separated by ";" in the pairs and by blanks in Qt.
QStringList QtNameFilters(const std::string& filter);

}  // namespace korvane
