/*
 * Checks how path text is split into folder and file name, given a new extension or a trailing
 * separator, and recognised as a Windows device. The style is mostly an argument and the paths are
 * plain text, so the Windows rules are tested on Linux too and the other way round. Tables of
 * cases feed the parameterised tests, and each row runs as a test of its own. The exception is the
 * test of ProgramPath, which depends on the running executable and the native style.
 */
#include "platform/path_style.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "platform/program_path.h"

namespace korvane {
namespace {

// One path and its expected parts. In each row folder + file_name gives path again, so nothing is
// lost or normalised in the split. ends_with_separator is true just where the path is not empty
// but its file name is.
struct PathCase {
  PathStyle style;
  std::string_view path;
  std::string_view file_name;
  std::string_view folder;
  bool ends_with_separator;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PathCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

// Empty, as it only carries the parameter; the Windows and the Posix table below both run through
// its one test.
class PathParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathParts, SplitAtTheLastSeparator) {
  const PathCase& c = GetParam();
  EXPECT_EQ(FileNamePart(c.path, c.style), c.file_name);
  EXPECT_EQ(FolderPart(c.path, c.style), c.folder);
  EXPECT_EQ(EndsWithSeparator(c.path, c.style), c.ends_with_separator);
}

// The colon after a drive also ends the folder part: "c:teil.fmc" splits into "c:" and "teil.fmc",
// and "c:" alone counts as ending with a separator. Separators stay as they were written, "/"
// included.
INSTANTIATE_TEST_SUITE_P(
    Windows, PathParts,
    ::testing::Values(
        PathCase{PathStyle::Windows, "c:\\fmc\\teil.fmc", "teil.fmc", "c:\\fmc\\", false},
        PathCase{PathStyle::Windows, "c:\\fmc\\", "", "c:\\fmc\\", true},
        PathCase{PathStyle::Windows, "c:teil.fmc", "teil.fmc", "c:", false},
        PathCase{PathStyle::Windows, "c:", "", "c:", true},
        PathCase{PathStyle::Windows, "teil.fmc", "teil.fmc", "", false},
        PathCase{PathStyle::Windows, "", "", "", false},
        PathCase{PathStyle::Windows, "\\\\srv\\share\\a.fmc", "a.fmc", "\\\\srv\\share\\", false},
        // Windows reads "/" as a folder separator too, in any mix with "\\".
        PathCase{PathStyle::Windows, "c:\\x\\dxf/tief\\a.dxf", "a.dxf", "c:\\x\\dxf/tief\\", false},
        PathCase{PathStyle::Windows, "c:\\a/b.fmc", "b.fmc", "c:\\a/", false},
        PathCase{PathStyle::Windows, "c:/fmc/", "", "c:/fmc/", true},
        PathCase{PathStyle::Windows, "c:/", "", "c:/", true},
        PathCase{PathStyle::Windows, "//srv/share/a.fmc", "a.fmc", "//srv/share/", false}));

// The root "/" is all folder and has no file name. The last row shows the difference between the
// styles: under Windows rules "a\" would be a folder with an empty name.
INSTANTIATE_TEST_SUITE_P(
    Posix, PathParts,
    ::testing::Values(PathCase{PathStyle::Posix, "/home/u/teil.fmc", "teil.fmc", "/home/u/", false},
                      PathCase{PathStyle::Posix, "/home/u/", "", "/home/u/", true},
                      PathCase{PathStyle::Posix, "/", "", "/", true},
                      PathCase{PathStyle::Posix, "teil.fmc", "teil.fmc", "", false},
                      PathCase{PathStyle::Posix, "", "", "", false},
                      // Backslash and colon are ordinary name characters here.
                      PathCase{PathStyle::Posix, "/data/c:\\x.fmc", "c:\\x.fmc", "/data/", false},
                      PathCase{PathStyle::Posix, "a\\", "a\\", "", false}));

// ext brings its own dot; an empty one takes the old extension away, as "teil.FMC" becomes "teil".
struct ExtensionCase {
  PathStyle style;
  std::string_view path;
  std::string_view ext;
  std::string_view result;
};

void PrintTo(const ExtensionCase& c, std::ostream* os) {
  *os << '"' << c.path << "\" + \"" << c.ext << '"';
}

class ExtensionReplacement : public ::testing::TestWithParam<ExtensionCase> {};

// The dot is looked for only behind the last separator. In "c:\fmc.alt\teil" the one dot belongs
// to the folder, so ".dxf" is appended and "fmc.alt" stays whole.
TEST_P(ExtensionReplacement, ReplacesOnlyTheFileNamesExtension) {
  const ExtensionCase& c = GetParam();
  EXPECT_EQ(ReplaceExtension(c.path, c.ext, c.style), c.result);
}

// Only the last dot counts: "teil.tar.fmc" gives "teil.tar.dxf", and in "teil." the lone dot is
// replaced, not doubled. A name that begins with its only dot is all extension, so ".hidden"
// becomes ".set". An empty path gives just the extension.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtensionReplacement,
    ::testing::Values(
        ExtensionCase{PathStyle::Windows, "c:\\fmc\\teil.fmc", ".dxf", "c:\\fmc\\teil.dxf"},
        ExtensionCase{PathStyle::Windows, "c:\\prog\\korvane.exe", ".set", "c:\\prog\\korvane.set"},
        ExtensionCase{PathStyle::Windows, "c:\\fmc.alt\\teil", ".dxf", "c:\\fmc.alt\\teil.dxf"},
        ExtensionCase{PathStyle::Windows, "c:teil", ".dxf", "c:teil.dxf"},
        ExtensionCase{PathStyle::Windows, "teil.tar.fmc", ".dxf", "teil.tar.dxf"},
        ExtensionCase{PathStyle::Windows, "teil.", ".dxf", "teil.dxf"},
        ExtensionCase{PathStyle::Windows, "teil.FMC", "", "teil"},
        ExtensionCase{PathStyle::Windows, "c:\\fmc.alt/teil", ".dxf", "c:\\fmc.alt/teil.dxf"},
        ExtensionCase{PathStyle::Posix, "/opt/k/korvane", ".set", "/opt/k/korvane.set"},
        ExtensionCase{PathStyle::Posix, "/opt/k.1/korvane", ".log", "/opt/k.1/korvane.log"},
        ExtensionCase{PathStyle::Posix, "/opt/k/korvane.bin", ".log", "/opt/k/korvane.log"},
        ExtensionCase{PathStyle::Posix, "/home/u/.hidden", ".set", "/home/u/.set"},
        // The dot before a backslash belongs to the file name in this style.
        ExtensionCase{PathStyle::Posix, "a.b\\c", ".dxf", "a.dxf"},
        ExtensionCase{PathStyle::Posix, "", ".set", ".set"}));

// The names Windows takes for its devices in every folder, and names that only look alike.
TEST(PathStyle, WindowsDeviceNames) {
  // Case, folder, extension and blanks after the name make no difference, and the name ends at its
  // first dot, as in "aux.tar.gz". Everything behind "\\.\" is a device, with either slash, which
  // is why COM12 counts there.
  for (const char* device :
       {"CON", "nul", "C:\\cnc\\nul.fmc", "c:\\x\\Com1 .txt", "LPT9", "aux.tar.gz", "D:/x/prn",
        "conout$", "NUL:", "\\\\.\\COM12", "//./pipe/x", "con  "}) {
    EXPECT_TRUE(IsWindowsDeviceName(device)) << device;
  }
  // Only the last part of the path is judged, so a folder called nul does not matter, nor does
  // "con" as an extension. COM needs a single digit other than 0, and LPT alone is no device.
  for (const char* file : {"CONS", "nul1.fmc", "COM0", "LPT", "COM10", "c:\\nul\\teil.fmc",
                           "teil.con", "xnul", "", "C:\\"}) {
    EXPECT_FALSE(IsWindowsDeviceName(file)) << file;
  }
}

TEST(PathStyle, SeparatorsOfBothStyles) {
  EXPECT_EQ(PathSeparator(PathStyle::Windows), '\\');
  EXPECT_EQ(PathSeparator(PathStyle::Posix), '/');
  // On Windows the colon separates a drive from what follows but does not separate folders, so the
  // two functions differ for ":" alone. In the Posix style they agree on all three characters.
  for (const char c : {'\\', '/', ':'}) {
    EXPECT_TRUE(IsPathSeparator(c, PathStyle::Windows)) << c;
    EXPECT_EQ(IsFolderSeparator(c, PathStyle::Windows), c != ':') << c;
    EXPECT_EQ(IsPathSeparator(c, PathStyle::Posix), c == '/') << c;
    EXPECT_EQ(IsFolderSeparator(c, PathStyle::Posix), c == '/') << c;
  }
}

// No style is passed here. The paths use "/" because both styles take it for a folder separator,
// so the expected results hold on either system.
TEST(ProgramPath, FilesBesideTheProgramShareItsBaseName) {
  EXPECT_EQ(ProgramFileWithExtension("/opt/k/korvane", ".set"), "/opt/k/korvane.set");
  EXPECT_EQ(ProgramFileWithExtension("/opt/k/korvane", ".log"), "/opt/k/korvane.log");
  EXPECT_EQ(ProgramFileWithExtension("/opt/k.2/korvane", ".set"), "/opt/k.2/korvane.set");
  EXPECT_EQ(ProgramFileWithExtension("/opt/k/korvane.bin", ".set"), "/opt/k/korvane.set");
}

TEST(ProgramPath, IsTheAbsolutePathOfThisTestProgram) {
  const std::string path = ProgramPath();
  ASSERT_FALSE(path.empty());
  // A relative path would point elsewhere as soon as the working folder changed, and with it the
  // files named after the program.
  EXPECT_TRUE(std::filesystem::path(path).is_absolute()) << path;
#ifdef _WIN32
  // The expected name is that of the test executable, so renaming the build target means changing
  // it here, in the branch below and in the Win32 test.
  EXPECT_EQ(FileNamePart(path, NativePathStyle()), "platform_tests.exe");
#else
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(FileNamePart(path, NativePathStyle()), "platform_tests");
#endif
}

// An empty path stays empty, since "/" would turn it into the root. "C:" does get a "\", although
// EndsWithSeparator is true for it: only a folder separator counts here. An existing "/" is enough
// on Windows, but what gets appended there is "\", as in "C:/FMC\". In the Posix style "\" is part
// of the name, so "/a\" still gets its "/".
TEST(WithTrailingSeparator, AppendsOnlyTheSeparatorItself) {
  EXPECT_EQ(WithTrailingSeparator("", PathStyle::Posix), "");
  EXPECT_EQ(WithTrailingSeparator("/a", PathStyle::Posix), "/a/");
  EXPECT_EQ(WithTrailingSeparator("/a/", PathStyle::Posix), "/a/");
  EXPECT_EQ(WithTrailingSeparator("C:\\FMC", PathStyle::Windows), "C:\\FMC\\");
  EXPECT_EQ(WithTrailingSeparator("C:\\FMC\\", PathStyle::Windows), "C:\\FMC\\");
  EXPECT_EQ(WithTrailingSeparator("C:", PathStyle::Windows), "C:\\");
  EXPECT_EQ(WithTrailingSeparator("C:/FMC/", PathStyle::Windows), "C:/FMC/");
  EXPECT_EQ(WithTrailingSeparator("C:/FMC", PathStyle::Windows), "C:/FMC\\");
  EXPECT_EQ(WithTrailingSeparator("/a\\", PathStyle::Posix), "/a\\/");
}

}  // namespace
}  // namespace korvane
