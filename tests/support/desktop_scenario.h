#pragma once

// One script of a user's actions in the desktop program, played by the Win32 GUI test through
// the real windows and on Linux through the presenter, so that the settings record, job list
// and run log both write can be compared byte for byte (apart from dates and path spelling).

#include <string>
#include <vector>

#include "desktop/window_layer.h"
#include "jobs/overwrite_answer.h"

namespace korvane::testing {

struct ScenarioStep {
  enum class Kind {
    FolderSettings,  // the folder settings window, filled with settings and saved
    AddFiles,        // "FMC-Datei(en) hinzufügen", the dialog answered with names
    Drop,            // names dropped on the window
    Start,           // a batch run; each overwrite prompt answered in turn from answers
    SpaceOnMark,     // Space on the "Markiert" cell of row
    DeleteRow,       // Delete on row, the question answered "&Ja"
    SaveAs,          // "Speichern unter...", the dialog answered with names[0]
    Quit,            // "Beenden"
  };
  Kind kind;
  // Paths relative to the scenario folder, "/" between their parts.
  std::vector<std::string> names;
  FolderSettingsValues settings;
  std::vector<OverwriteAnswer> answers;
  int row = 0;
};

std::vector<ScenarioStep> DesktopScenario();

// Fills folder with the FMC files the scenario adds, copied from the examples folder.
void LayOutScenarioFolder(const std::string& folder, const std::string& examples_folder);

// The files the scenario leaves behind to compare, relative to the scenario folder: the settings
// record and run log of a program named "korvane" in that folder, and the saved job list.
std::vector<std::string> ScenarioResultFiles();

}  // namespace korvane::testing
