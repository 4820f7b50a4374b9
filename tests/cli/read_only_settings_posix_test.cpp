// Linux only (hence _posix): POSIX permission bits and a user switch with setpriv.
// Settings shared read-only by an administrator, given to korvane-convert by a user who may
// read but not write them. Root may write anything, so the program runs as an unprivileged user:
// as root it drops to nobody with setpriv; anyone else is unprivileged already.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli_fixture.h"
#include "persistence/settings_record.h"
#include "support/temp_folder.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

std::string AsUnprivilegedUser() {
  return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

// Exit status of a shell command, -1 when it did not exit normally.
int ShellStatus(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

class ReadOnlySettings : public ::testing::Test {
 protected:
  ReadOnlySettings() {
    // The unprivileged user must reach the program, the source and the target folder.
    fs::permissions(dir.path(), fs::perms::all);
    fs::copy_file(KORVANE_CONVERT_PATH, program);
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    WriteFileBytes(dir / "teil.fmc", kDrawing);

    SettingsRecord shared = DefaultSettings();
    shared.SetTargetFolderMode(target_mode::kIntoFolder);
    shared.SetTargetFolder(dir / "out");
    WriteFileBytes(settings, std::string(reinterpret_cast<const char*>(shared.bytes.data()),
                                         shared.bytes.size()));
  }

  // Runs the copied program as the unprivileged user in the temporary folder; stdout and
  // stderr land in output.
  int Convert(const std::string& args) {
    return ShellStatus("cd " + Quoted(dir.path().string()) + " && " + AsUnprivilegedUser() +
                       Quoted(program) + " " + args + " >" + Quoted(dir / "output.txt") + " 2>&1");
  }

  bool UserMay(const char* test, const std::string& path) {
    return ShellStatus(AsUnprivilegedUser() + "test " + test + " " + Quoted(path)) == 0;
  }

  TempFolder dir;
  const std::string program = dir / "korvane-convert";
  const std::string settings = dir / "shared.set";
};

TEST_F(ReadOnlySettings, AreUsedByAUserWhoMayNotWriteThem) {
  fs::permissions(settings, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(UserMay("-r", settings));
  ASSERT_FALSE(UserMay("-w", settings)) << "the test needs a user who cannot write the file";

  EXPECT_EQ(Convert("--settings shared.set teil.fmc"), 0) << ReadFileBytes(dir / "output.txt");
  const std::string output = ReadFileBytes(dir / "output.txt");
  EXPECT_NE(output.find("Fehlerstatus: 0"), std::string::npos) << output;
  EXPECT_NE(output.find(" Zieldatei:  " + (dir / "out/teil.dxf")), std::string::npos) << output;
  EXPECT_TRUE(fs::exists(dir / "out/teil.dxf"));
  EXPECT_FALSE(fs::exists(dir / "teil.dxf"));
}

TEST_F(ReadOnlySettings, UnreadableFileStaysAUsageError) {
  fs::permissions(settings, fs::perms::none);
  ASSERT_FALSE(UserMay("-r", settings)) << "the test needs a user who cannot read the file";

  EXPECT_EQ(Convert("--settings shared.set teil.fmc"), 2);
  EXPECT_NE(ReadFileBytes(dir / "output.txt").find("cannot read the settings file"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "out"));
  EXPECT_FALSE(fs::exists(dir / "teil.dxf"));
}

}  // namespace
}  // namespace korvane::testing
