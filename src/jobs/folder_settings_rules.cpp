/*
 * Translates between the folder settings window's radio item, the edits it enables and the stored
 * mode byte, keeping no state.
 */
#include "folder_settings_rules.h"

#include "persistence/settings_record.h"

namespace korvane {

FolderEditEnabling FolderEditsEnabled(int selected_index) {
  switch (selected_index) {
    case 1:
      return {false, true};
    case 2:
      return {true, true};
    default:
      return {false, false};
  }
}

int RadioIndexForMode(std::uint8_t mode) { return mode > 2 ? 2 : mode; }

// The range is tested before the cast, because -1 would otherwise become 255.
std::uint8_t ModeForRadioIndex(int selected_index) {
  return selected_index >= 0 && selected_index <= 2 ? static_cast<std::uint8_t>(selected_index) : 0;
}

const char* FolderSettingsHelpText() { return kOrdnerHilfeText; }

}  // namespace korvane
