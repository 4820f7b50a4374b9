#pragma once

#include "persistence/settings_record.h"

namespace korvane {

// Which edits of the folder settings window are enabled for the selected mode item.
struct FolderEditEnabling {
  bool source_folder = false;
  bool target_folder = false;
};

// selected_index: the radio item, 0..2, or -1 when none is selected.
FolderEditEnabling FolderEditsEnabled(int selected_index);

// The radio item that shows a stored mode; an unknown mode (from a foreign file) shows the last.
int RadioIndexForMode(TargetMode mode);

// The mode stored for a confirmed radio item; with none selected, beside the source.
TargetMode ModeForRadioIndex(int selected_index);

// The example text behind the window's "Hilfe" button.
const char* FolderSettingsHelpText();

}  // namespace korvane
