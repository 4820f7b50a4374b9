#pragma once

namespace korvane {

// The four answers of the overwrite prompt, which the desktop program asks and the converter
// gives without asking.
enum class OverwriteAnswer {
  Overwrite,     // "Überschreiben"
  OverwriteAll,  // "Alle überschreiben"
  Skip,          // "Überspringen"
  Cancel,        // "Abbrechen"
};

}  // namespace korvane
