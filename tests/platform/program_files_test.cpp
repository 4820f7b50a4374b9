/*
 * Checks how the program finds the places for its settings and log files, in three parts that are
 * tested apart from each other. One part turns a program path, a layout and the user's folders
 * into file paths, and its table works on plain strings. Another decides the layout from real
 * folder trees below a temporary root. The last reads the user's folders from environment
 * variables, which the test changes for the whole process and puts back at its end.
 */
#include "platform/program_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>

#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

struct LocationCase {
  const char* name;
  const char* program;
  // Given by the case, not derived from the path above it, so a path can be paired with either
  // layout.
  ProgramLayout layout;
  // Home, configuration and state folder in this order. An empty string stands for a variable that
  // is not set.
  UserFolders user;
  // Settings file, log file, then the folder of each. A loose program is expected to report empty
  // folders; an installed one without a usable place gets an empty file path as well.
  ProgramFiles expected;
};

// Must stay in the namespace of LocationCase: GoogleTest finds it by argument-dependent lookup and
// would print the raw bytes of the case otherwise.
void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

class ProgramFileLocation : public ::testing::TestWithParam<LocationCase> {};

// The four paths are compared with EXPECT, so one wrong path does not hide the others.
TEST_P(ProgramFileLocation, FollowsLayoutAndUserFolders) {
  const LocationCase& c = GetParam();
  const ProgramFiles files = LocateProgramFiles(c.program, c.layout, c.user);
  EXPECT_EQ(files.settings_file, c.expected.settings_file);
  EXPECT_EQ(files.log_file, c.expected.log_file);
  EXPECT_EQ(files.settings_folder, c.expected.settings_folder);
  EXPECT_EQ(files.log_folder, c.expected.log_folder);
}

constexpr const char* kInstalled = "/usr/bin/korvane";
// Expected wherever an installed program falls back to the home folder: variables unset, variables
// relative, or the package unpacked elsewhere.
const ProgramFiles kBelowAnnasHome{"/home/anna/.config/korvane/korvane.set",
                                   "/home/anna/.local/state/korvane/korvane.log",
                                   "/home/anna/.config/korvane", "/home/anna/.local/state/korvane"};

// Settings and log are placed independently of each other. With "/x/config" set and the state
// variable empty, the settings go to /x/config/korvane while the log goes to
// /home/anna/.local/state/korvane. With the relative home "anna" and the state variable set, the
// log has a place and the settings have none. A trailing slash must not be doubled, and a loose
// "korvane.bin" has its extension replaced, giving "korvane.set".
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFileLocation,
    ::testing::Values(
        // Run from the build folder the files stay beside the program, whatever the
        // environment says.
        LocationCase{"build folder",
                     "/src/build/src/mainwindow/korvane",
                     ProgramLayout::Loose,
                     {"/home/anna", "/x/config", "/x/state"},
                     {"/src/build/src/mainwindow/korvane.set",
                      "/src/build/src/mainwindow/korvane.log", "", ""}},
        LocationCase{"loose program with an extension",
                     "/opt/k/korvane.bin",
                     ProgramLayout::Loose,
                     {"/home/anna", "", ""},
                     {"/opt/k/korvane.set", "/opt/k/korvane.log", "", ""}},
        LocationCase{"installed, no XDG variables",
                     kInstalled,
                     ProgramLayout::Installed,
                     {"/home/anna", "", ""},
                     kBelowAnnasHome},
        LocationCase{"installed, XDG variables",
                     kInstalled,
                     ProgramLayout::Installed,
                     {"/home/anna", "/x/config", "/x/state"},
                     {"/x/config/korvane/korvane.set", "/x/state/korvane/korvane.log",
                      "/x/config/korvane", "/x/state/korvane"}},
        LocationCase{"installed, XDG variables ending in a slash",
                     kInstalled,
                     ProgramLayout::Installed,
                     {"/home/anna/", "/x/config/", "/x/state/"},
                     {"/x/config/korvane/korvane.set", "/x/state/korvane/korvane.log",
                      "/x/config/korvane", "/x/state/korvane"}},
        LocationCase{"installed, only the configuration variable",
                     kInstalled,
                     ProgramLayout::Installed,
                     {"/home/anna", "/x/config", ""},
                     {"/x/config/korvane/korvane.set",
                      "/home/anna/.local/state/korvane/korvane.log", "/x/config/korvane",
                      "/home/anna/.local/state/korvane"}},
        // Relative folders would move with the working folder: they count as unset.
        LocationCase{"installed, relative XDG variables",
                     kInstalled,
                     ProgramLayout::Installed,
                     {"/home/anna", "config", "./state"},
                     kBelowAnnasHome},
        // The package unpacked somewhere else is just as installed.
        LocationCase{"unpacked elsewhere",
                     "/tmp/root/usr/bin/korvane",
                     ProgramLayout::Installed,
                     {"/home/anna", "", ""},
                     kBelowAnnasHome},
        // Root cannot be told apart from anyone else: the program folder is never used.
        LocationCase{"installed, run as root",
                     kInstalled,
                     ProgramLayout::Installed,
                     {"/root", "", ""},
                     {"/root/.config/korvane/korvane.set", "/root/.local/state/korvane/korvane.log",
                      "/root/.config/korvane", "/root/.local/state/korvane"}},
        LocationCase{"installed, no usable home",
                     kInstalled,
                     ProgramLayout::Installed,
                     {"", "", ""},
                     {"", "", "", ""}},
        LocationCase{"installed, relative home, state variable set",
                     kInstalled,
                     ProgramLayout::Installed,
                     {"anna", "", "/x/state"},
                     {"", "/x/state/korvane/korvane.log", "", "/x/state/korvane"}}));

// Trees on the real file system: the folders a case creates below a fresh temporary root, and
// the program path inside it.
struct LayoutCase {
  const char* name;
  // Relative to the temporary root, like the folders and the file below.
  const char* program;
  // Missing parents are created too, so "usr/share/korvane" also makes "usr/share".
  std::vector<const char*> folders;
  // Written after the folders, so a case lists the file's parent among them.
  std::optional<const char*> file;
  ProgramLayout expected;
};

// Both conditions are needed: the program's folder is named exactly "bin", and its sibling "share"
// holds a folder "korvane". The Loose cases break one or the other; "usr/xbin", for instance, has
// the right share folder beside it but the wrong name.
TEST(ProgramLayoutDetection, InstalledOnlyInABinFolderWithShareKorvaneBeside) {
  const std::vector<LayoutCase> cases = {
      {"installed tree",
       "usr/bin/korvane",
       {"usr/bin", "usr/share/korvane"},
       {},
       ProgramLayout::Installed},
      {"tree without its prefix",
       "bin/korvane",
       {"bin", "share/korvane"},
       {},
       ProgramLayout::Installed},
      {"no share/korvane",
       "usr/bin/korvane",
       {"usr/bin", "usr/share/other"},
       {},
       ProgramLayout::Loose},
      {"share/korvane is a file",
       "usr/bin/korvane",
       {"usr/bin", "usr/share"},
       "usr/share/korvane",
       ProgramLayout::Loose},
      {"not a bin folder",
       "usr/lib/korvane",
       {"usr/lib", "usr/share/korvane"},
       {},
       ProgramLayout::Loose},
      {"a folder merely ending in bin",
       "usr/xbin/korvane",
       {"usr/xbin", "usr/share/korvane"},
       {},
       ProgramLayout::Loose},
      {"build folder", "build/korvane", {"build", "share/korvane"}, {}, ProgramLayout::Loose},
  };
  const std::unique_ptr<FileSystem> fs = MakeNativeFileSystem();
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new root for each case, because the trees contradict each other: usr/share/korvane is a
    // folder in the first case and a file in a later one.
    testing::TempFolder root;
    for (const char* folder : c.folders) std::filesystem::create_directories(root.path() / folder);
    if (c.file) testing::WriteFileBytes(root / *c.file, "");
    // The program file itself is not created in any case; the answer must come from its path and
    // the folders around it.
    EXPECT_EQ(DetectProgramLayout(*fs, root / c.program), c.expected);
  }
}

#ifndef _WIN32  // the per-user folders of the desktop program, which runs on Linux only
// Restores one environment variable when it goes.
class EnvironmentVariable {
 public:
  // The value is copied because the pointer from getenv can become invalid once the variable is
  // changed.
  explicit EnvironmentVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) old_ = value;
  }
  // A variable that was set to an empty text is set to it again, while one that did not exist is
  // removed.
  ~EnvironmentVariable() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  // A copy would restore the variable a second time, at the end of its own life.
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  // Just the pointer is kept, so the name must outlive the object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserFoldersFromEnvironment, TakesTheVariablesAndFallsBackToTheAccountsHome) {
  // These must stand before the first setenv, since each remembers the value found at its
  // construction.
  EnvironmentVariable home("HOME"), config("XDG_CONFIG_HOME"), state("XDG_STATE_HOME");
  ::setenv("HOME", "/home/anna", 1);
  ::setenv("XDG_CONFIG_HOME", "/x/config", 1);
  ::unsetenv("XDG_STATE_HOME");
  // The unset state variable is handed on as an empty string; choosing the default below the home
  // folder is left to LocateProgramFiles.
  UserFolders user = UserFoldersFromEnvironment();
  EXPECT_EQ(user.home, "/home/anna");
  EXPECT_EQ(user.config_home, "/x/config");
  EXPECT_EQ(user.state_home, "");

  // Without HOME (a service, a cron job) the account still has its home folder.
  ::unsetenv("HOME");
  // The folder depends on the account running the test, so just its form is checked: not empty and
  // absolute.
  user = UserFoldersFromEnvironment();
  EXPECT_FALSE(user.home.empty());
  EXPECT_EQ(user.home.front(), '/');
}
#endif

}  // namespace
}  // namespace korvane
