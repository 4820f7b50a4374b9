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

// How this system installs the program below a root, and where the per-user files go when the
// variables for them are unset (below the home folder) and when they are set (inside the folder
// they name): the XDG folders on Linux, %APPDATA% and %LOCALAPPDATA% on Windows.
#ifdef _WIN32
constexpr const char* kProgram = "Programme/Korvane/korvane.exe";
constexpr const char* kProgramFolder = "Programme";
constexpr const char* kFolderName = "Korvane";
constexpr const char* kDefaultSettingsFile = "home/AppData/Roaming/Korvane/korvane.set";
constexpr const char* kDefaultLogFile = "home/AppData/Local/Korvane/korvane.log";
constexpr const char* kTargetFolder = "C:\\ziel";
constexpr const char* kSource = "C:\\data\\teil.fmc";
constexpr const char* kTarget = "C:\\ziel\\teil.dxf";
#else
constexpr const char* kProgram = "usr/bin/korvane";
constexpr const char* kFolderName = "korvane";
constexpr const char* kDefaultSettingsFile = "home/.config/korvane/korvane.set";
constexpr const char* kDefaultLogFile = "home/.local/state/korvane/korvane.log";
constexpr const char* kTargetFolder = "/ziel";
constexpr const char* kSource = "/data/teil.fmc";
constexpr const char* kTarget = "/ziel/teil.dxf";
#endif

// An installed program below a temporary root, and a home folder beside it, on the real file
// system.
class InstalledProgramTest : public ::testing::Test {
 protected:
  InstalledProgramTest() {
#ifdef _WIN32
    fs::create_directories(root.path() / "Programme/Korvane");
#else
    fs::create_directories(root.path() / "usr/bin");
    fs::create_directories(root.path() / "usr/share/korvane/examples");
#endif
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

  // The user's folders with the two variables for the settings and the log set (empty: unset).
  UserFolders User(const std::string& home, const std::string& settings_base = "",
                   const std::string& log_base = "") const {
    UserFolders user;
    user.home = home;
#ifdef _WIN32
    user.app_data = settings_base;
    user.local_app_data = log_base;
    user.program_folders = {root / kProgramFolder};
#else
    user.config_home = settings_base;
    user.state_home = log_base;
#endif
    return user;
  }

  Run& Start(const std::string& settings_base = "", const std::string& log_base = "") {
    return Start(User(root / "home", settings_base, log_base));
  }
  Run& Start(const UserFolders& user) {
    run = std::make_unique<Run>(*files, clock);
    run->logic.SetUserFolders(user);
    run->logic.OnCreate({}, program);
    run->logic.OnFirstShow();
    return *run;
  }

  // Every file below the root, relative to it, spelled with "/".
  std::set<std::string> Files() const {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root.path())) {
      if (!entry.is_directory()) {
        found.insert(fs::relative(entry.path(), root.path()).generic_string());
      }
    }
    return found;
  }

  std::string StartEntry() const {
    return FixedClockText() + " Neustart:\r\n" + program + "\r\n\r\n\r\n";
  }

  TempFolder root;
  const std::string program = root / kProgram;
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
  // "*" stands for the program's folder inside the base ("korvane", on Windows "Korvane").
  const char* settings_file;
  const char* log_file;
};

std::string WithFolderName(std::string path) {
  if (const std::size_t star = path.find('*'); star != std::string::npos) {
    path.replace(star, 1, kFolderName);
  }
  return path;
}

TEST_F(InstalledProgramTest, SettingsAndLogGoToThePerUserFoldersOnly) {
  const std::vector<PlaceCase> cases = {
      {"no variables", "", "", {}, kDefaultSettingsFile, kDefaultLogFile},
      {"variables",
       "base/config",
       "base/state",
       {},
       "base/config/*/korvane.set",
       "base/state/*/korvane.log"},
      {"both folders cannot be made",
       "blocked/config",
       "blocked/state",
       {"blocked/config", "blocked/state"},
       "",
       ""},
      {"settings folder cannot be made",
       "blocked/config",
       "",
       {"blocked/config"},
       "",
       kDefaultLogFile},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root.path() / "home");
    fs::create_directories(root.path() / "home");
    fs::remove_all(root.path() / "base");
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

    const std::string settings_file = WithFolderName(c.settings_file);
    const std::string log_file = WithFolderName(c.log_file);
    if (!settings_file.empty()) {
      expected.insert(settings_file);
      EXPECT_EQ(r.logic.SettingsFileName(), root / settings_file);
      EXPECT_EQ(ReadFileBytes(root / settings_file).size(), kSettingsRecordSize);
      EXPECT_TRUE(r.window.message_boxes.empty());
    } else {
      // The message names the file the program tried to write.
      const std::string tried =
          root / (std::string(c.config_home) + "/" + kFolderName + "/korvane.set");
      EXPECT_EQ(r.window.message_boxes, std::vector<std::string>{SettingsWriteErrorText(tried)});
    }
    if (!log_file.empty()) {
      expected.insert(log_file);
      EXPECT_EQ(r.logic.LogFileName(), root / log_file);
      EXPECT_EQ(ReadFileBytes(root / log_file), StartEntry());
    }
    // Nothing beside the program, nothing anywhere else.
    EXPECT_EQ(Files(), expected);
  }
}

TEST_F(InstalledProgramTest, ReadsTheSettingsFromTheConfigurationFolder) {
  SettingsRecord stored = DefaultSettings();
  stored.SetTargetFolderMode(target_mode::kIntoFolder);
  stored.SetTargetFolder(kTargetFolder);
  fs::create_directories((root.path() / kDefaultSettingsFile).parent_path());
  WriteFileBytes(root / kDefaultSettingsFile,
                 std::string(reinterpret_cast<const char*>(stored.bytes.data()),
                             stored.bytes.size()));
  Run& r = Start();
  r.logic.AddJob(kSource);
  EXPECT_EQ(r.logic.Table().Job(1).target, kTarget);
}

TEST_F(InstalledProgramTest, ShortDescriptionNamesThePerUserLog) {
  Run& r = Start(root / "base/config", root / "base/state");
  r.logic.ShowShortDescription();
  ASSERT_EQ(r.window.help_texts.size(), 1u);
  EXPECT_EQ(r.window.help_texts[0],
            ShortDescriptionText(root /
                                 ("base/state/" + std::string(kFolderName) + "/korvane.log")));
}

// A user without any usable home folder: no settings are read or written and no log is kept,
// and the program folder still stays untouched.
TEST_F(InstalledProgramTest, NoUsableHomeWritesNothingAnywhere) {
  Run& r = Start(User(""));
  r.logic.Quit();
  EXPECT_EQ(r.window.message_boxes, std::vector<std::string>{SettingsWriteErrorText("")});
  EXPECT_TRUE(Files().empty());
}

}  // namespace
}  // namespace korvane::testing
