#pragma once

#include <cstdint>

namespace korvane {

// Which edits of the folder settings window are enabled for the selected mode item.
struct FolderEditEnabling {
  bool quelle = false;  // LabeledEditQuelle
  bool ziel = false;    // LabeledEditZiel
};

// selected_index: the radio item, 0..2, or -1 when none is selected.
FolderEditEnabling FolderEditsEnabled(int selected_index);

// The radio item that shows a stored mode; a value above 2 (from a foreign file) shows the last.
int RadioIndexForMode(std::uint8_t mode);

// The mode stored for a confirmed radio item; with none selected the default mode 0.
std::uint8_t ModeForRadioIndex(int selected_index);

// The example text behind the window's "Hilfe" button.
const char* FolderSettingsHelpText();

}  // namespace korvane
