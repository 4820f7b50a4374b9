#include "desktop_scenario.h"

#include <filesystem>

namespace korvane::testing {

std::vector<ScenarioStep> DesktopScenario() {
  using Kind = ScenarioStep::Kind;
  using Answer = OverwriteAnswer;
  return {
      {Kind::FolderSettings, {}, {"quelle", "ziel", 0}, {}, 0},
      {Kind::AddFiles, {"fmc/eins.fmc", "fmc/zwei.fmc"}, {}, {}, 0},
      {Kind::Drop, {"abgelegt"}, {}, {}, 0},
      {Kind::Start, {}, {}, {}, 0},
      {Kind::SpaceOnMark, {}, {}, {}, 2},
      {Kind::SpaceOnMark, {}, {}, {}, 3},
      // Row 2 is overwritten, row 3 skipped.
      {Kind::Start, {}, {}, {Answer::Overwrite, Answer::Skip}, 0},
      {Kind::DeleteRow, {}, {}, {}, 4},
      {Kind::SaveAs, {"auftrag.krv"}, {}, {}, 0},
      {Kind::SpaceOnMark, {}, {}, {}, 1},
      // The log's entries now name the saved list; the run ends at the first prompt.
      {Kind::Start, {}, {}, {Answer::Cancel}, 0},
      {Kind::SaveAs, {"auftrag.krv"}, {}, {}, 0},
      {Kind::Quit, {}, {}, {}, 0},
  };
}

void LayOutScenarioFolder(const std::string& folder, const std::string& examples_folder) {
  namespace fs = std::filesystem;
  const fs::path to(folder);
  const fs::path from(examples_folder);
  const std::pair<const char*, const char*> copies[] = {
      {"flansch.fmc", "fmc/eins.fmc"},
      {"punkte_und_kreise.fmc", "fmc/zwei.fmc"},
      {"flansch.fmc", "abgelegt/drei.fmc"},
      {"kontur_mit_cam.fmc", "abgelegt/tief/vier.fmc"},
  };
  for (const auto& [example, name] : copies) {
    fs::create_directories((to / name).parent_path());
    // Replacing with copy_file fails with MinGW's library; the old file goes first.
    fs::remove(to / name);
    fs::copy_file(from / example, to / name);
  }
}

std::vector<std::string> ScenarioResultFiles() {
  return {"korvane.set", "korvane.log", "auftrag.krv"};
}

}  // namespace korvane::testing
