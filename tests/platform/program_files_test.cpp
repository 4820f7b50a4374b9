/*
 * Checks three decisions about the program's own files: where the settings and the log belong,
 * whether the program counts as installed, and which folders the environment gives a user. The
 * first two get their input as plain values, a path style and a file system in memory, so the
 * rules of Linux and Windows can both be tested on either system. Detection yields a
 * ProgramLayout, and LocateProgramFiles turns that layout together with the UserFolders into
 * paths; each step is tested on its own with hand-made input. Only the last two tests change the
 * real process environment, and they do it through ScopedVariable, which puts the old values back.
 */
#include "platform/program_files.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <optional>
#include <ostream>

#include "platform/environment_text.h"
#include "support/memory_file_system.h"

#ifdef _WIN32
#include "platform/wide_text.h"
#endif

namespace korvane {
namespace {

// The folders of a Linux user: $HOME and the two XDG variables.
UserFolders Xdg(const char* home, const char* config_home, const char* state_home) {
  // Fills only what the Linux rule reads. An unset variable is passed as "", and a case that wants
  // the Windows members set has to assign them afterwards.
  UserFolders user;
  user.home = home;
  user.config_home = config_home;
  user.state_home = state_home;
  return user;
}

// The folders of a Windows user: %USERPROFILE%, %APPDATA% and %LOCALAPPDATA%.
UserFolders Windows(const char* profile, const char* app_data, const char* local_app_data) {
  UserFolders user;
  user.home = profile;
  user.app_data = app_data;
  user.local_app_data = local_app_data;
  return user;
}

// One row of the tables below. The layout and the style are given, not detected, so a row tests
// the choice of paths alone.
struct LocationCase {
  const char* name;
  const char* program;
  ProgramLayout layout;
  PathStyle style;
  UserFolders user;
  // Filled by position in the tables: settings file, log file, settings folder, log folder.
  ProgramFiles expected;
};

// GoogleTest finds this through the namespace of LocationCase, so it has to stay beside the
// struct. Without it a failing row would be shown as a dump of its bytes instead of its name.
void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

// Has no state of its own; it lets the Linux and the Windows table run through the same test body.
class ProgramFileLocation : public ::testing::TestWithParam<LocationCase> {};

// Empty results carry meaning. A loose program has file paths but empty folders, while an
// installed one without a usable base folder has an empty file path and an empty folder. The
// checks are EXPECTs, so one run shows every path that differs.
TEST_P(ProgramFileLocation, FollowsLayoutAndUserFolders) {
  const LocationCase& c = GetParam();
  const ProgramFiles files = LocateProgramFiles(c.program, c.layout, c.user, c.style);
  EXPECT_EQ(files.settings_file, c.expected.settings_file);
  EXPECT_EQ(files.log_file, c.expected.log_file);
  EXPECT_EQ(files.settings_folder, c.expected.settings_folder);
  EXPECT_EQ(files.log_folder, c.expected.log_folder);
}

constexpr const char* kInstalled = "/usr/bin/korvane";
constexpr ProgramLayout kLoose = ProgramLayout::Loose;
constexpr ProgramLayout kInstalledLayout = ProgramLayout::Installed;
constexpr PathStyle kPosix = PathStyle::Posix;
// The fallback when no XDG variable is usable: settings below .config, the log below .local/state,
// each in a folder named korvane. Several rows share it to show that their odd input changes
// nothing.
const ProgramFiles kBelowAnnasHome{"/home/anna/.config/korvane/korvane.set",
                                   "/home/anna/.local/state/korvane/korvane.log",
                                   "/home/anna/.config/korvane", "/home/anna/.local/state/korvane"};

// Settings and log are decided separately, each from its own variable first and from the home
// folder otherwise. With home "anna" and state variable "/x/state", the home is relative and gives
// no settings path, yet the log still goes to /x/state/korvane/korvane.log. A slash at the end of
// a variable must not be doubled in the result.
INSTANTIATE_TEST_SUITE_P(
    Linux, ProgramFileLocation,
    ::testing::Values(
        // Run from the build folder the files stay beside the program, whatever the
        // environment says.
        LocationCase{"build folder",
                     "/src/build/src/mainwindow/korvane",
                     kLoose,
                     kPosix,
                     Xdg("/home/anna", "/x/config", "/x/state"),
                     {"/src/build/src/mainwindow/korvane.set",
                      "/src/build/src/mainwindow/korvane.log", "", ""}},
        LocationCase{"loose program with an extension",
                     "/opt/k/korvane.bin",
                     kLoose,
                     kPosix,
                     Xdg("/home/anna", "", ""),
                     {"/opt/k/korvane.set", "/opt/k/korvane.log", "", ""}},
        LocationCase{"installed, no XDG variables", kInstalled, kInstalledLayout, kPosix,
                     Xdg("/home/anna", "", ""), kBelowAnnasHome},
        LocationCase{"installed, XDG variables",
                     kInstalled,
                     kInstalledLayout,
                     kPosix,
                     Xdg("/home/anna", "/x/config", "/x/state"),
                     {"/x/config/korvane/korvane.set", "/x/state/korvane/korvane.log",
                      "/x/config/korvane", "/x/state/korvane"}},
        LocationCase{"installed, XDG variables ending in a slash",
                     kInstalled,
                     kInstalledLayout,
                     kPosix,
                     Xdg("/home/anna/", "/x/config/", "/x/state/"),
                     {"/x/config/korvane/korvane.set", "/x/state/korvane/korvane.log",
                      "/x/config/korvane", "/x/state/korvane"}},
        LocationCase{"installed, only the configuration variable",
                     kInstalled,
                     kInstalledLayout,
                     kPosix,
                     Xdg("/home/anna", "/x/config", ""),
                     {"/x/config/korvane/korvane.set",
                      "/home/anna/.local/state/korvane/korvane.log", "/x/config/korvane",
                      "/home/anna/.local/state/korvane"}},
        // Relative folders would move with the working folder: they count as unset.
        LocationCase{"installed, relative XDG variables", kInstalled, kInstalledLayout, kPosix,
                     Xdg("/home/anna", "config", "./state"), kBelowAnnasHome},
        // The Windows variables mean nothing to the Linux rule.
        LocationCase{"installed, only Windows variables", kInstalled, kInstalledLayout, kPosix,
                     [] {
                       // Both extra paths are absolute in the Posix style, so they would be usable
                       // if the rule looked at them. A relative path here would prove nothing, as
                       // it would be skipped anyway.
                       UserFolders user = Xdg("/home/anna", "", "");
                       user.app_data = "/x/appdata";
                       user.local_app_data = "/x/local";
                       return user;
                     }(),
                     kBelowAnnasHome},
        // The package unpacked somewhere else is just as installed.
        LocationCase{"unpacked elsewhere", "/tmp/root/usr/bin/korvane", kInstalledLayout, kPosix,
                     Xdg("/home/anna", "", ""), kBelowAnnasHome},
        // Root cannot be told apart from anyone else: the program folder is never used.
        LocationCase{"installed, run as root",
                     kInstalled,
                     kInstalledLayout,
                     kPosix,
                     Xdg("/root", "", ""),
                     {"/root/.config/korvane/korvane.set", "/root/.local/state/korvane/korvane.log",
                      "/root/.config/korvane", "/root/.local/state/korvane"}},
        LocationCase{"installed, no usable home",
                     kInstalled,
                     kInstalledLayout,
                     kPosix,
                     Xdg("", "", ""),
                     {"", "", "", ""}},
        LocationCase{"installed, relative home, state variable set",
                     kInstalled,
                     kInstalledLayout,
                     kPosix,
                     Xdg("anna", "", "/x/state"),
                     {"", "/x/state/korvane/korvane.log", "", "/x/state/korvane"}}));

constexpr const char* kInstalledExe = "C:\\Program Files\\Korvane\\korvane.exe";
constexpr PathStyle kWindows = PathStyle::Windows;
// Settings go to the roaming folder and the log to the local one. The folder is spelled Korvane
// here but korvane on Linux, while the file names are lower case on both.
const ProgramFiles kInAnnasProfile{"C:\\Users\\anna\\AppData\\Roaming\\Korvane\\korvane.set",
                                   "C:\\Users\\anna\\AppData\\Local\\Korvane\\korvane.log",
                                   "C:\\Users\\anna\\AppData\\Roaming\\Korvane",
                                   "C:\\Users\\anna\\AppData\\Local\\Korvane"};

// Follows the same pattern as the Linux table, with absolute judged the Windows way: a drive with
// a backslash or a share such as \\server\local counts. The profile "/root" has no drive and is
// therefore unusable, which leaves the settings empty while the log still follows its own
// variable.
INSTANTIATE_TEST_SUITE_P(
    Windows, ProgramFileLocation,
    ::testing::Values(
        // The portable zip unpacked anywhere: beside the program, whatever the environment says.
        LocationCase{"unpacked zip",
                     "D:\\Werkzeuge\\korvane-1.3\\korvane.exe",
                     kLoose,
                     kWindows,
                     Windows("C:\\Users\\anna", "C:\\x\\roaming", "C:\\x\\local"),
                     {"D:\\Werkzeuge\\korvane-1.3\\korvane.set",
                      "D:\\Werkzeuge\\korvane-1.3\\korvane.log", "", ""}},
        LocationCase{"installed", kInstalledExe, kInstalledLayout, kWindows,
                     Windows("C:\\Users\\anna", "C:\\Users\\anna\\AppData\\Roaming",
                             "C:\\Users\\anna\\AppData\\Local"),
                     kInAnnasProfile},
        LocationCase{"installed, variables elsewhere and ending in a backslash",
                     kInstalledExe,
                     kInstalledLayout,
                     kWindows,
                     Windows("C:\\Users\\anna", "E:\\roaming\\", "\\\\server\\local\\anna\\"),
                     {"E:\\roaming\\Korvane\\korvane.set",
                      "\\\\server\\local\\anna\\Korvane\\korvane.log", "E:\\roaming\\Korvane",
                      "\\\\server\\local\\anna\\Korvane"}},
        // Without the variables the folders are where Windows puts them in the profile.
        LocationCase{"installed, no variables", kInstalledExe, kInstalledLayout, kWindows,
                     Windows("C:\\Users\\anna", "", ""), kInAnnasProfile},
        // "C:x" and "\x" depend on a current folder; Linux's variables mean nothing here.
        LocationCase{"installed, relative variables and XDG ones", kInstalledExe, kInstalledLayout,
                     kWindows,
                     [] {
                       // Both values have to be passed over in favour of the profile, giving
                       // AppData\Roaming and AppData\Local below C:\Users\anna. The XDG paths set
                       // next are absolute, so only the rule itself can keep them out.
                       UserFolders user = Windows("C:\\Users\\anna", "C:roaming", "\\local");
                       user.config_home = "C:\\x\\config";
                       user.state_home = "C:\\x\\state";
                       return user;
                     }(),
                     kInAnnasProfile},
        LocationCase{"installed, no usable profile, local variable set",
                     kInstalledExe,
                     kInstalledLayout,
                     kWindows,
                     Windows("/root", "", "C:\\x\\local"),
                     {"", "C:\\x\\local\\Korvane\\korvane.log", "", "C:\\x\\local\\Korvane"}}));

// A program path, the folders to compare it with, and whether it lies below at least one of them.
struct ProgramFolderCase {
  const char* name;
  const char* program;
  std::vector<std::string> folders;
  bool expected;
};

// The function gets neither a path style nor a file system, so it works on the text alone and the
// Windows rules can be tested on Linux too. Letter case, the kind of slash and a long-path prefix
// must not matter: \\?\UNC\server\apps and \\Server\Apps name the same folder. A match has to end
// at a separator, so "C:\Program Files Extra" fails although it begins with "C:\Program Files".
TEST(IsBelowProgramFolder, ComparesAsWindowsComparesNames) {
  // The second name begins with the text of the first, followed by a space. A program below it can
  // therefore match only through its own entry.
  const std::vector<std::string> standard = {"C:\\Program Files", "C:\\Program Files (x86)"};
  const std::vector<ProgramFolderCase> cases = {
      {"installed", "C:\\Program Files\\Korvane\\korvane.exe", standard, true},
      {"directly in the folder", "C:\\Program Files\\korvane.exe", standard, true},
      {"deeper", "C:\\Program Files\\Firma\\Korvane\\bin\\korvane.exe", standard, true},
      {"the second folder", "C:\\Program Files (x86)\\Korvane\\korvane.exe", standard, true},
      {"other letter case", "c:\\PROGRAM FILES\\korvane\\KORVANE.EXE", standard, true},
      {"slashes in the program path", "C:/Program Files/Korvane/korvane.exe", standard, true},
      {"slashes and a trailing one in the folder",
       "C:\\Program Files\\Korvane\\korvane.exe",
       {"C:/Program Files/"},
       true},
      {"long-path prefix", "\\\\?\\C:\\Program Files\\Korvane\\korvane.exe", standard, true},
      {"share with long-path prefix",
       "\\\\?\\UNC\\server\\apps\\Korvane\\korvane.exe",
       {"\\\\Server\\Apps"},
       true},
      // A name that merely starts like the folder is another folder.
      {"sibling with the same start", "C:\\Program Files Extra\\korvane.exe", standard, false},
      {"another drive", "D:\\Program Files\\Korvane\\korvane.exe", standard, false},
      {"unpacked zip", "C:\\Users\\anna\\Downloads\\korvane\\korvane.exe", standard, false},
      {"no folders", "C:\\Program Files\\Korvane\\korvane.exe", {}, false},
      // A relative folder would match far too much: "\" is the start of every share.
      {"relative folders skipped", "\\\\server\\apps\\korvane.exe", {"", "\\", "apps"}, false},
  };
  for (const ProgramFolderCase& c : cases) {
    // Adds the row's name to a failure message, since all rows share the one EXPECT below.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsBelowProgramFolder(c.program, c.folders), c.expected);
  }
}

// A file system in memory that spells its paths as Windows does, so that both systems' rules can
// be told apart on either system.
class WindowsStyleMemoryFileSystem : public MemoryFileSystem {
 public:
  // DetectProgramLayout has no style parameter, so the file system it is given is what selects the
  // Windows rule.
  PathStyle Style() const override { return PathStyle::Windows; }
};

// A small tree to build in memory: its folders, at most one file, and the layout that detection
// should find there.
struct LayoutCase {
  const char* name;
  const char* program;
  std::vector<const char*> folders;
  std::optional<const char*> file;
  ProgramLayout expected;
};

// Installed takes two things: the program's folder is named exactly bin, and share/korvane next to
// that folder is itself a folder. For /t/usr/bin/korvane that means /t/usr/share/korvane. The
// program file is not entered in the file system, so the answer must not depend on finding it
// there.
TEST(ProgramLayoutDetection, OnLinuxInstalledOnlyInABinFolderWithShareKorvaneBeside) {
  const std::vector<LayoutCase> cases = {
      {"installed tree",
       "/t/usr/bin/korvane",
       {"/t/usr/bin", "/t/usr/share/korvane"},
       {},
       ProgramLayout::Installed},
      {"tree without its prefix",
       "/t/bin/korvane",
       {"/t/bin", "/t/share/korvane"},
       {},
       ProgramLayout::Installed},
      {"no share/korvane",
       "/t/usr/bin/korvane",
       {"/t/usr/bin", "/t/usr/share/other"},
       {},
       ProgramLayout::Loose},
      {"share/korvane is a file",
       "/t/usr/bin/korvane",
       {"/t/usr/bin", "/t/usr/share"},
       "/t/usr/share/korvane",
       ProgramLayout::Loose},
      {"not a bin folder",
       "/t/usr/lib/korvane",
       {"/t/usr/lib", "/t/usr/share/korvane"},
       {},
       ProgramLayout::Loose},
      {"a folder merely ending in bin",
       "/t/usr/xbin/korvane",
       {"/t/usr/xbin", "/t/usr/share/korvane"},
       {},
       ProgramLayout::Loose},
      {"build folder",
       "/t/build/korvane",
       {"/t/build", "/t/share/korvane"},
       {},
       ProgramLayout::Loose},
  };
  // The Windows program folders do not count on Linux.
  UserFolders user;
  // This is the folder of the "build folder" row, which still has to come out as Loose.
  user.program_folders = {"/t/build"};
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each row, because the rows reuse the same paths. The share/korvane folder of
    // the first row would otherwise turn "no share/korvane" into an installed tree.
    MemoryFileSystem fs;
    for (const char* folder : c.folders) fs.folders.insert(folder);
    // The content can stay empty: what matters is that the path is a file and not a folder.
    if (c.file) fs.files[*c.file] = "";
    EXPECT_EQ(DetectProgramLayout(fs, c.program, user), c.expected);
  }
}

// The file system holds nothing below C:\Program Files, yet a program there counts as installed,
// so the list of program folders decides and not what exists on disk.
TEST(ProgramLayoutDetection, OnWindowsInstalledBelowAProgramFolderOnly) {
  UserFolders user;
  user.program_folders = {"C:\\Program Files", "C:\\Program Files (x86)"};
  WindowsStyleMemoryFileSystem fs;
  // A Linux package tree means nothing on Windows.
  fs.folders = {"C:\\k\\bin", "C:\\k\\share\\korvane"};
  EXPECT_EQ(DetectProgramLayout(fs, "C:\\k\\bin\\korvane.exe", user), ProgramLayout::Loose);
  EXPECT_EQ(DetectProgramLayout(fs, "C:\\Program Files\\Korvane\\korvane.exe", user),
            ProgramLayout::Installed);
  // The same path now has to give the opposite answer, which shows that the folder names come from
  // the list and are not built into the rule.
  user.program_folders.clear();
  EXPECT_EQ(DetectProgramLayout(fs, "C:\\Program Files\\Korvane\\korvane.exe", user),
            ProgramLayout::Loose);
}

// Sets one environment variable for a test and restores it when it goes.
class ScopedVariable {
 public:
  // The old value has to be read before Set overwrites it. If EnvironmentText returns empty text,
  // old_ stays without a value and the destructor removes the variable.
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const std::string old = EnvironmentText(name); !old.empty()) old_ = old;
    Set(value);
  }
  // Guards for the same name may be nested: the inner one goes first and puts back the outer one's
  // value, then the outer one restores what was there before the test.
  ~ScopedVariable() { Set(old_); }
  // A copy would write the old value back a second time, at the end of its own life.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Without a value the variable is removed. The change applies to the whole process, so no other
  // thread should be using the environment meanwhile.
  void Set(const std::optional<std::string>& value) {
#ifdef _WIN32
    // The C library passes the change on to the environment of the Win32 calls; an empty value
    // removes the variable.
    _wputenv_s(WideFromUtf8(name_).c_str(), value ? WideFromUtf8(*value).c_str() : L"");
#else
    // The final 1 lets setenv replace an existing value; with 0 a HOME that is already set would
    // stay as it is.
    if (value) ::setenv(name_, value->c_str(), 1);
    else ::unsetenv(name_);
#endif
  }

  // Only the pointer is kept, so the name must outlive the guard; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserFoldersFromEnvironment, TakesTheVariablesOfBothSystems) {
  // A profile folder outside code page 1252 ("Jürgen" in Japanese script and with an umlaut):
  // the narrow environment of Windows would turn it into question marks.
  const std::string roaming = "C:\\Users\\J\xc3\xbcrgen \xe3\x83\xa6\\AppData\\Roaming";
  // The guards need names: an unnamed temporary would restore its variable at the end of the
  // statement, before anything is read. The two variables without a value are removed on purpose,
  // because one set on the test machine would otherwise show up in the results.
  ScopedVariable config("XDG_CONFIG_HOME", "/x/config"), state("XDG_STATE_HOME", std::nullopt),
      app_data("APPDATA", roaming), local("LOCALAPPDATA", "C:\\x\\local"),
      program_files("ProgramFiles", "C:\\Program Files"), w6432("ProgramW6432", std::nullopt),
      x86("ProgramFiles(x86)", "C:\\Program Files (x86)");
  const UserFolders user = UserFoldersFromEnvironment();
  EXPECT_EQ(user.config_home, "/x/config");
  EXPECT_EQ(user.state_home, "");
  // Compared byte for byte, so the text has to arrive as UTF-8 on both systems.
  EXPECT_EQ(user.app_data, roaming);
  EXPECT_EQ(user.local_app_data, "C:\\x\\local");
  // Only those that are set.
  EXPECT_EQ(user.program_folders,
            (std::vector<std::string>{"C:\\Program Files", "C:\\Program Files (x86)"}));
}

TEST(UserFoldersFromEnvironment, HomeIsTheAccountsOwnFolder) {
#ifdef _WIN32
  // Wine hands a Linux $HOME through; the profile is what counts.
  ScopedVariable home("HOME", "/root"), profile("USERPROFILE", "C:\\Users\\anna");
  EXPECT_EQ(UserFoldersFromEnvironment().home, "C:\\Users\\anna");
#else
  // Replaces whatever HOME the test machine has, so the expected folder is known.
  ScopedVariable home("HOME", "/home/anna");
  EXPECT_EQ(UserFoldersFromEnvironment().home, "/home/anna");
  {
    // Without HOME (a service, a cron job) the account still has its home folder.
    ScopedVariable no_home("HOME", std::nullopt);
    // Which folder comes back depends on the account running the test, so only its form can be
    // checked: not empty, and absolute.
    const UserFolders user = UserFoldersFromEnvironment();
    // An ASSERT, because calling front() on an empty string is undefined; the test has to stop
    // here.
    ASSERT_FALSE(user.home.empty());
    EXPECT_EQ(user.home.front(), '/');
  }
#endif
}

}  // namespace
}  // namespace korvane
