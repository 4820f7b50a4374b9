// Plays the desktop scenario (support/desktop_scenario.h) through the presenter on Linux, with
// the scripted window layer answering every question as the scenario says, and leaves the files
// the program writes in the scenario folder. The windows stage of scripts/ci-extra.sh compares
// them with what the Win32 program writes for the same actions.
//
//   desktop_scenario_driver FOLDER
#include <cstdio>
#include <string>

#include "conversion/conversion_engine.h"
#include "desktop/main_window_logic.h"
#include "platform/date_time.h"
#include "platform/file_system.h"
#include "support/desktop_scenario.h"
#include "support/scripted_window_layer.h"

using namespace korvane;
using namespace korvane::testing;

namespace {

// Each scenario step becomes answers queued on the scripted layer, followed by one call into the
// presenter, which takes those answers as it asks its questions. The folder is laid out first,
// then the presenter is started through OnCreate, OnFirstShow and OpenStartPaths, and the steps
// run in order against the same layer and logic, so that a step builds on what earlier ones left.
// The exit code is 0 for a run that closed and used up the checked answers, 1 otherwise, and 2 for
// a wrong argument count.
std::vector<std::string> InFolder(const std::string& folder,
                                  const std::vector<std::string>& names) {
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(folder + "/" + name);
  return paths;
}

void Play(const ScenarioStep& step, const std::string& folder, ScriptedWindowLayer& layer,
          MainWindowLogic& logic) {
  using Kind = ScenarioStep::Kind;
  // Answers are queued before the presenter is called, because it asks for them during that call
  // and a question that finds none counts as dismissed.
  switch (step.kind) {
    case Kind::FolderSettings:
      layer.folder_settings_results.push_back({true, step.settings});
      return logic.EditFolderSettings();
    case Kind::AddFiles:
      layer.open_dialog_results.push_back(InFolder(folder, step.names));
      return logic.AddFiles();
    case Kind::Drop:
      return logic.DropPaths(InFolder(folder, step.names));
    case Kind::Start:
      // Replaces the queue instead of adding to it, so each run starts with exactly its own
      // answers, in prompt order.
      layer.overwrite_answers.assign(step.answers.begin(), step.answers.end());
      return logic.RunBatch();
    case Kind::SpaceOnMark:
      layer.selection = {step.row, 1};
      return logic.KeyDown(Key::Space);
    case Kind::DeleteRow:
      layer.selection = {step.row, 0};
      layer.confirm_answers.push_back(true);
      return logic.KeyDown(Key::Delete);
    case Kind::SaveAs:
      // front() needs at least one name in the step.
      layer.save_dialog_results.push_back(InFolder(folder, step.names).front());
      return logic.SaveAs();
    case Kind::Quit:
      return logic.Quit();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: desktop_scenario_driver FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  LayOutScenarioFolder(folder, KORVANE_SOURCE_DIR "/examples");

  auto fs = MakeNativeFileSystem();
  auto clock = MakeSystemClock();
  ConversionEngine engine(*fs);
  ScriptedWindowLayer layer;
  MainWindowLogic logic(layer, *fs, *clock, engine);
  bool closed = false;
  // Must be in place before the Quit step: the layer runs it inside RequestClose, and closed stays
  // false if that never happens.
  layer.on_request_close = [&] { closed = logic.CanClose(); };
  logic.OnCreate({}, folder + "/korvane");
  logic.OnFirstShow();
  logic.OpenStartPaths();
  for (const ScenarioStep& step : DesktopScenario()) Play(step, folder, layer, logic);

  // An answer left over means that an expected prompt never came.
  const bool answered = layer.overwrite_answers.empty() && layer.confirm_answers.empty() &&
                        layer.open_dialog_results.empty() && layer.save_dialog_results.empty();
  if (!closed || !answered) {
    std::fprintf(stderr, "the scenario did not run as scripted (closed %d, all answers used %d)\n",
                 closed, answered);
    return 1;
  }
  return 0;
}
