// The desktop scenario (support/desktop_scenario.h) played through the real windows: menu
// commands, keys, a drop, the folder settings window, the overwrite prompts and the delete
// question. The files it leaves are compared with the presenter's on Linux by the windows stage
// of scripts/ci-extra.sh, which names the folder in KORVANE_SCENARIO_DIR; without it the test
// plays in a temporary folder and checks what it can see itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "gui_driver.h"
#include "platform/wide_text.h"
#include "support/desktop_scenario.h"
#include "support/temp_folder.h"
#include "win32/main_window_ids.h"
#include "win32/modal_window_ids.h"
#include "win32/program.h"

namespace korvane::testing {
namespace {

using win32::MenuCommand;

// Plays the scenario's steps against one program on the test's own thread. A modal window keeps
// its opener from returning, so each answer is queued in answerer_ before the command or key that
// brings the window up; the answerer's timer then acts from inside the modal loop.
class ScenarioPlayer {
 public:
  explicit ScenarioPlayer(std::string folder)
      : folder_(std::move(folder)), program_({}, InFolder("korvane.exe")) {
    // folder_ is declared before program_, so InFolder can already read it when the program's path
    // is built in the initializer list.
    program_.Layer().SetEventInterval(0);
    program_.Main().Show(SW_SHOWNORMAL);
    PumpMessages();
  }

  // Queues what the step will need, triggers it, and pumps messages before it returns, so that
  // posted work is handled before the next step begins.
  void Play(const ScenarioStep& step) {
    using Kind = ScenarioStep::Kind;
    switch (step.kind) {
      case Kind::FolderSettings:
        // The step is captured by copy: if the window does not come up, the queued answer outlives
        // this call.
        answerer_.Then(Finder(win32::kFolderSettingsWindowClass), [step](HWND window) {
          namespace ids = win32::folder_settings_ids;
          SetDlgItemTextW(window, ids::kSourceFolderEdit,
                          Wide(step.settings.source_folder).c_str());
          SetDlgItemTextW(window, ids::kTargetFolderEdit,
                          Wide(step.settings.target_folder).c_str());
          // The mode buttons have consecutive ids, so mode_index 0 is the first one.
          // SetDlgItemTextW also writes to a disabled edit, which is why the folders can go in
          // before the mode is chosen.
          Click(window, ids::kFirstModeItem + step.settings.mode_index);
          Click(window, ids::kSave);
        });
        return Command(MenuItem::FolderSettings);
      case Kind::AddFiles: {
        std::vector<std::string> files;
        for (const std::string& name : step.names) files.push_back(InFolder(name));
        // The hook stands in for the dialog and holds its own copy of the paths, as the local
        // vector ends with this case.
        program_.Layer().SetOpenDialogHook([files](const FileDialogRequest&) { return files; });
        return Command(MenuItem::AddFiles);
      }
      case Kind::Drop: {
        std::vector<std::string> paths;
        for (const std::string& name : step.names) paths.push_back(InFolder(name));
        PostDrop(Main(), paths);
        return PumpMessages();
      }
      case Kind::Start:
        // One answer for each prompt the step expects, in the order of the prompts, because the
        // answerer looks only for the window at the front of its queue. An answer too many stays
        // there and shows up in UnansweredWindows.
        for (OverwriteAnswer answer : step.answers) {
          answerer_.Then(Finder(win32::kOverwritePromptClass),
                         [answer](HWND prompt) { Click(prompt, PromptButton(answer)); });
        }
        return Command(MenuItem::Start);
      case Kind::SpaceOnMark:
        GoToCell(step.row, 1);
        return Key(VK_SPACE);
      case Kind::DeleteRow:
        GoToCell(step.row, 0);
        answerer_.Then(Finder(win32::kConfirmBoxClass),
                       [](HWND box) { Click(box, win32::text_box_ids::kFirstButton); });
        return Key(VK_DELETE);
      case Kind::SaveAs: {
        const std::string path = InFolder(step.names.front());
        program_.Layer().SetSaveDialogHook([path](const FileDialogRequest&) { return path; });
        return Command(MenuItem::SaveListAs);
      }
      case Kind::Quit:
        return Command(MenuItem::Quit);
    }
  }

  // main_ keeps the handle from construction, so this turns true once the window has been
  // destroyed.
  bool Closed() const { return !IsWindow(main_); }
  std::size_t UnansweredWindows() const { return answerer_.Waiting(); }
  std::string InFolder(const std::string& name) const {
    std::string path = folder_ + "\\" + name;
    // Slashes are turned in the whole path, the folder's own included: "fmc/zwei.fmc" becomes the
    // folder followed by "\fmc\zwei.fmc", the form the test looks for in the saved list.
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
  }

 private:
  static std::wstring Wide(const std::string& text) { return WideFromUtf8(text); }
  static void Click(HWND window, int id) { SendMessageW(GetDlgItem(window, id), BM_CLICK, 0, 0); }
  // The search runs anew at every tick. Just the pointer is kept, so the class name must outlive
  // the queued answer, as the constants passed here do.
  static ModalAnswerer::Find Finder(const wchar_t* window_class) {
    return [window_class] { return FindThreadWindow(window_class); };
  }
  static int PromptButton(OverwriteAnswer answer) {
    namespace ids = win32::overwrite_prompt_ids;
    switch (answer) {
      case OverwriteAnswer::Overwrite:
        return ids::kOverwrite;
      case OverwriteAnswer::OverwriteAll:
        return ids::kOverwriteAll;
      case OverwriteAnswer::Skip:
        return ids::kSkip;
      case OverwriteAnswer::Cancel:
        return ids::kCancel;
    }
    // Reached only by a value outside the enumerators.
    return ids::kCancel;
  }

  HWND Main() const { return main_; }
  HWND Grid() const { return GetDlgItem(main_, win32::kJobGridId); }
  void Command(MenuItem item) {
    SendMessageW(main_, WM_COMMAND, static_cast<WPARAM>(MenuCommand(item)), 0);
    PumpMessages();
  }
  void Key(UINT virtual_key) {
    SendKey(Grid(), virtual_key);
    PumpMessages();
  }
  // With the cursor keys, as a user moves the grid's current cell.
  void GoToCell(int row, int column) {
    // Rows count from 1, columns from 0. Six Lefts reach column 0 from any column up to 6, so the
    // start column need not be known: row 3, column 1 takes Home, two Downs, six Lefts and one
    // Right.
    SetFocus(Grid());
    SendKey(Grid(), VK_HOME);
    for (int i = 1; i < row; ++i) SendKey(Grid(), VK_DOWN);
    for (int i = 0; i < 6; ++i) SendKey(Grid(), VK_LEFT);
    for (int i = 0; i < column; ++i) SendKey(Grid(), VK_RIGHT);
    PumpMessages();
  }

  std::string folder_;
  win32::Program program_;
  // Reads program_ and so must stay declared after it. answerer_ comes last and is destroyed
  // first, which stops its timer before the program goes.
  HWND main_ = program_.Main().Handle();
  ModalAnswerer answerer_;
};

TEST(DesktopScenario, PlaysThroughTheWindowsAndLeavesItsFiles) {
  TempFolder temp;
  const char* named = std::getenv("KORVANE_SCENARIO_DIR");
  // A variable that is set but empty counts as not set.
  const std::string folder = named != nullptr && *named != '\0' ? named : TextFromPath(temp.path());
  LayOutScenarioFolder(folder, KORVANE_SOURCE_DIR "/examples");
  {
    ScenarioPlayer player(folder);
    for (const ScenarioStep& step : DesktopScenario()) player.Play(step);
    EXPECT_TRUE(player.Closed());
    EXPECT_EQ(player.UnansweredWindows(), 0u);

    // What the steps leave, as far as this side can tell on its own; the stage compares the
    // bytes with the Linux side's.
    const std::string list = ReadFileBytes(player.InFolder("auftrag.krv"));
    EXPECT_EQ(list.substr(0, 7), "[1]\r\nMA");
    EXPECT_NE(list.find(player.InFolder("fmc/zwei.fmc") + "\r\n"), std::string::npos);
    EXPECT_EQ(list.find("vier.fmc"), std::string::npos);  // row 4 was deleted
    const std::string settings = ReadFileBytes(player.InFolder("korvane.set"));
    // An assertion, since substr throws when its start lies beyond the end of a shorter file.
    ASSERT_EQ(settings.size(), 1032u);
    // Each folder is stored as a length byte and its letters: 6 and "quelle" make the 7 bytes
    // compared here, 4 and "ziel" the 5 bytes at 516, which is 256 further on.
    EXPECT_EQ(settings.substr(260, 7), std::string("\x06quelle"));
    EXPECT_EQ(settings.substr(516, 5), std::string("\x04ziel"));
    const std::string log = ReadFileBytes(player.InFolder("korvane.log"));
    EXPECT_NE(log.find("Zeile:   3 / 3MA\r\nFehlerstatus: 12"), std::string::npos);
    EXPECT_NE(log.find("Fehlerstatus: 10"), std::string::npos);
  }
  // The player is destroyed by now; this takes what it left in the thread's queue, so that a later
  // test does not receive it.
  PumpMessages();
}

}  // namespace
}  // namespace korvane::testing
