/*
 * Maps stored target modes to radio items and back, and derives from the selected item which
 * folder edits are usable. Item index and mode number are the same value, so reordering one
 * without the other would store the wrong mode.
 */
#include "folder_settings_rules.h"

namespace korvane {
namespace {

namespace mode = target_mode;

// The window's radio items show the modes in their stored order.
constexpr int kLastModeItem = mode::kMirrorTree;

// Every line ends in CR LF.
constexpr const char* kHelpText =
    "1. Beispiel zu (3).\r\n"
    " Quellordner\r\n"
    "    C:\\CNC\\FMC\r\n"
    " Zielordner\r\n"
    "    C:\\CNC\\DXF\r\n"
    " Quelldatei\r\n"
    "    C:\\CNC\\FMC\\KundeXYZ\\TeilXYZ.FMC\r\n"
    " Zieldatei\r\n"
    "    C:\\CNC\\DXF\\KundeXYZ\\TeilXYZ.DXF\r\n"
    "(Im Zielordner werden analog zur Lage der Quelldatei Unterordner erstellt)\r\n"
    "\r\n"
    "\r\n"
    "2. Beispiel zu (3).\r\n"
    " Quellordner\r\n"
    "    C:\\CNC\\FMC\r\n"
    " Zielordner\r\n"
    "    C:\\CNC\\DXF\r\n"
    " Quelldatei\r\n"
    "    D:\\Import\\TeilABC.FMC\r\n"
    " Zieldatei\r\n"
    "    C:\\CNC\\DXF\\TeilABC.DXF\r\n"
    "(Weil die Quelldatei nicht unterhalb des Quellordners liegt,\r\n"
    "erscheint die Zieldatei unmittelbar im Zielordner)\r\n";

}  // namespace

// Mirroring the tree needs the source folder to measure each file's position from; the plain
// target folder does not. No selection, -1, leaves both edits disabled.
FolderEditEnabling FolderEditsEnabled(int selected_index) {
  switch (selected_index) {
    case mode::kIntoFolder:
      return {false, true};
    case mode::kMirrorTree:
      return {true, true};
    default:
      return {false, false};
  }
}

int RadioIndexForMode(TargetMode mode) { return mode > kLastModeItem ? kLastModeItem : mode; }

// A stored mode of 7 is shown as item 2, so confirming the window then stores 2 in its place.
TargetMode ModeForRadioIndex(int selected_index) {
  if (selected_index < 0 || selected_index > kLastModeItem) return mode::kBesideSource;
  return static_cast<TargetMode>(selected_index);
}

const char* FolderSettingsHelpText() { return kHelpText; }

}  // namespace korvane
