// An installed desktop program keeps its settings file and run log in the user's folders, never
// beside itself; the settings-write message and the silent run log work there as anywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "conversion/conversion_engine.h"
#include "desktop/main_window_logic.h"
#include "desktop/short_description.h"
#include "persistence/settings_record.h"
#include "platform/file_system.h"
#include "support/fixed_clock.h"
#include "support/scripted_window_layer.h"
#include "support/temp_folder.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

// An unpacked package below a temporary root (usr/bin/korvane with usr/share/korvane beside),
// and a home folder beside it, on the real file system.
class InstalledProgramTest : public ::testing::Test {
 protected:
  InstalledProgramTest() {
    fs::create_directories(root.path() / "usr/bin");
    fs::create_directories(root.path() / "usr/share/korvane/examples");
    fs::create_directories(root.path() / "home");
  }

  // One program run; each run starts with a fresh window and logic.
  struct Run {
    explicit Run(FileSystem& files, Clock& clock)
        : engine(files), logic(window, files, clock, engine) {}
    ScriptedWindowLayer window;
    ConversionEngine engine;
    MainWindowLogic logic;
  };

  Run& Start(const std::string& config_home = "", const std::string& state_home = "") {
    return Start({root / "home", config_home, state_home});
  }
  Run& Start(const UserFolders& user) {
    run = std::make_unique<Run>(*files, clock);
    run->logic.SetUserFolders(user);
    run->logic.OnCreate({}, program);
    run->logic.OnFirstShow();
    return *run;
  }

  // Every file below the root, relative to it.
  std::set<std::string> Files() const {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root.path())) {
      if (!entry.is_directory()) found.insert(fs::relative(entry.path(), root.path()).string());
    }
    return found;
  }

  std::string StartEntry() const {
    return "03/05/24 14:07:09 Neustart:\r\n" + program + "\r\n\r\n\r\n";
  }

  TempFolder root;
  const std::string program = root / "usr/bin/korvane";
  std::unique_ptr<FileSystem> files = MakeNativeFileSystem();
  FixedClock clock;
  std::unique_ptr<Run> run;
};

struct PlaceCase {
  const char* name;
  // Below the root; empty: the variable is unset.
  const char* config_home;
  const char* state_home;
  // Files that stand where a per-user folder has to be made, so that no user, root included,
  // can write there.
  std::vector<const char*> blockers;
  // Below the root; empty: not written anywhere.
  const char* settings_file;
  const char* log_file;
};

TEST_F(InstalledProgramTest, SettingsAndLogGoToThePerUserFoldersOnly) {
  const std::vector<PlaceCase> cases = {
      {"no XDG variables",
       "",
       "",
       {},
       "home/.config/korvane/korvane.set",
       "home/.local/state/korvane/korvane.log"},
      {"XDG variables",
       "xdg/config",
       "xdg/state",
       {},
       "xdg/config/korvane/korvane.set",
       "xdg/state/korvane/korvane.log"},
      {"both folders cannot be made",
       "blocked/config",
       "blocked/state",
       {"blocked/config", "blocked/state"},
       "",
       ""},
      {"configuration folder cannot be made",
       "blocked/config",
       "",
       {"blocked/config"},
       "",
       "home/.local/state/korvane/korvane.log"},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root.path() / "home/.config");
    fs::remove_all(root.path() / "home/.local");
    fs::remove_all(root.path() / "xdg");
    fs::remove_all(root.path() / "blocked");
    std::set<std::string> expected;
    for (const char* blocker : c.blockers) {
      fs::create_directories((root.path() / blocker).parent_path());
      WriteFileBytes(root / blocker, "");
      expected.insert(blocker);
    }
    const auto below_root = [&](const char* relative) {
      return *relative ? root / relative : std::string();
    };

    Run& r = Start(below_root(c.config_home), below_root(c.state_home));
    r.logic.Quit();

    if (*c.settings_file) {
      expected.insert(c.settings_file);
      EXPECT_EQ(r.logic.SettingsFileName(), root / c.settings_file);
      EXPECT_EQ(ReadFileBytes(root / c.settings_file).size(), kSettingsRecordSize);
      EXPECT_TRUE(r.window.message_boxes.empty());
    } else {
      // The message names the file the program tried to write.
      const std::string tried = root / (std::string(c.config_home) + "/korvane/korvane.set");
      EXPECT_EQ(r.window.message_boxes, std::vector<std::string>{SettingsWriteErrorText(tried)});
    }
    if (*c.log_file) {
      expected.insert(c.log_file);
      EXPECT_EQ(r.logic.LogFileName(), root / c.log_file);
      EXPECT_EQ(ReadFileBytes(root / c.log_file), StartEntry());
    }
    // Nothing beside the program, nothing anywhere else.
    EXPECT_EQ(Files(), expected);
  }
}

TEST_F(InstalledProgramTest, ReadsTheSettingsFromTheConfigurationFolder) {
  SettingsRecord stored = DefaultSettings();
  stored.SetTargetFolderMode(target_mode::kIntoFolder);
  stored.SetTargetFolder("/ziel");
  fs::create_directories(root.path() / "home/.config/korvane");
  WriteFileBytes(root / "home/.config/korvane/korvane.set",
                 std::string(reinterpret_cast<const char*>(stored.bytes.data()),
                             stored.bytes.size()));
  Run& r = Start();
  r.logic.AddJob("/data/teil.fmc");
  EXPECT_EQ(r.logic.Table().Job(1).target, "/ziel/teil.dxf");
}

TEST_F(InstalledProgramTest, ShortDescriptionNamesThePerUserLog) {
  Run& r = Start(root / "xdg/config", root / "xdg/state");
  r.logic.ShowShortDescription();
  ASSERT_EQ(r.window.help_texts.size(), 1u);
  EXPECT_EQ(r.window.help_texts[0], ShortDescriptionText(root / "xdg/state/korvane/korvane.log"));
}

// A user without any usable home folder: no settings are read or written and no log is kept,
// and the program folder still stays untouched.
TEST_F(InstalledProgramTest, NoUsableHomeWritesNothingAnywhere) {
  Run& r = Start(UserFolders{"", "", ""});
  r.logic.Quit();
  EXPECT_EQ(r.window.message_boxes, std::vector<std::string>{SettingsWriteErrorText("")});
  EXPECT_TRUE(Files().empty());
}

}  // namespace
}  // namespace korvane::testing
