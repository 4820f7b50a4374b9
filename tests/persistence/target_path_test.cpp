/*
 * Checks how DeriveTargetPath builds the path of the .dxf file from the settings and the path of a
 * source file. Each row of the two tables becomes a settings record through Settings, goes through
 * the derivation and is compared with the expected text as a whole. The path style is passed in
 * explicitly, so the Windows and the POSIX rules are both tested on whatever system runs the
 * tests. The cases also pin the less obvious results, such as folders joined without a separator,
 * so a change to the joining shows up here.
 */
#include "persistence/target_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace korvane {
namespace {

// One row of either table. The name becomes part of the test's name, so it must be unique within
// its table and consist of letters, digits and underscores. The two folders go into the settings,
// while the source is the full path of one file and need not lie below the source folder.
struct TargetCase {
  const char* name;
  // 0 puts the target beside the source, 1 puts it directly into the target folder, and 2 also
  // repeats the source's sub-folders there. Other values, such as the 5 and 3 in the tables, act
  // like 0.
  std::uint8_t mode;
  // Matters in mode 2 only, where it decides which leading part of the source's folder is dropped.
  // If it is empty or does not match, the result is that of mode 1.
  const char* source_folder;
  // Used in modes 1 and 2 exactly as written. A separator is put before the file name in any case,
  // so an empty folder gives \TeilXYZ.dxf, and one that already ends in a separator gives two in a
  // row.
  const char* target_folder;
  const char* source;
  // The file name keeps its letter case, and only its last extension is replaced: Teil.neu.fmc
  // becomes Teil.neu.dxf. A dot in a folder name does not count, so C:\v1.2\TEIL gets .dxf
  // appended.
  const char* expected;
};

// Must stay in the namespace of TargetCase, where GoogleTest looks for it; failures then show the
// case's name instead of raw bytes.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

// Starts from the defaults and uses the setters, so the folders pass through the record's stored
// form, with its limit of 255 bytes, before the derivation sees them.
SettingsRecord Settings(const TargetCase& c) {
  SettingsRecord settings = DefaultSettings();
  settings.SetTargetFolderMode(c.mode);
  settings.SetSourceFolder(c.source_folder);
  settings.SetTargetFolder(c.target_folder);
  return settings;
}

// In mode 2 the rest of the source's folder is appended directly to the target folder. With
// C:\CNC\FMC, ten characters, the folder C:\CNC\FMC\KundeXYZ leaves \KundeXYZ, which is lowered
// and gives C:\CNC\DXF\kundexyz. With a separator at the end, eleven characters are dropped, the
// rest has no leading separator, and the result is C:\CNC\DXFkundexyz.
class WindowsTargetPath : public ::testing::TestWithParam<TargetCase> {};

TEST_P(WindowsTargetPath, Derives) {
  const TargetCase& c = GetParam();
  // The comparison is exact, letter case and separators included, although Windows itself would
  // take many of the variants for the same file.
  EXPECT_EQ(DeriveTargetPath(Settings(c), c.source, PathStyle::Windows), c.expected);
}

// The worked examples of the folder rule and its corner cases, in Windows spelling.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsTargetPath,
    ::testing::Values(
        TargetCase{"BesideSource", 0, "C:\\CNC\\FMC", "C:\\CNC\\DXF",
                   "C:\\CNC\\FMC\\KundeXYZ\\TeilXYZ.FMC", "C:\\CNC\\FMC\\KundeXYZ\\TeilXYZ.dxf"},
        TargetCase{"Absolute", 1, "C:\\CNC\\FMC", "C:\\CNC\\DXF",
                   "C:\\CNC\\FMC\\KundeXYZ\\TeilXYZ.FMC", "C:\\CNC\\DXF\\TeilXYZ.dxf"},
        TargetCase{"MirroredSubFolderIsLowered", 2, "C:\\CNC\\FMC", "C:\\CNC\\DXF",
                   "C:\\CNC\\FMC\\KundeXYZ\\TeilXYZ.FMC", "C:\\CNC\\DXF\\kundexyz\\TeilXYZ.dxf"},
        TargetCase{"MirroredSourceDirectlyInQuellordner", 2, "C:\\CNC\\FMC", "C:\\CNC\\DXF",
                   "C:\\CNC\\FMC\\TeilXYZ.FMC", "C:\\CNC\\DXF\\TeilXYZ.dxf"},
        TargetCase{"MirroredSourceOutsideQuellordner", 2, "C:\\CNC\\FMC", "C:\\CNC\\DXF",
                   "D:\\Import\\TeilABC.FMC", "C:\\CNC\\DXF\\TeilABC.dxf"},
        TargetCase{"QuellordnerWithSeparatorGivesEmptyRest", 2, "C:\\CNC\\FMC\\", "C:\\CNC\\DXF",
                   "C:\\CNC\\FMC\\TeilXYZ.FMC", "C:\\CNC\\DXF\\TeilXYZ.dxf"},
        TargetCase{"QuellordnerWithSeparatorRunsFoldersTogether", 2, "C:\\CNC\\FMC\\",
                   "C:\\CNC\\DXF", "C:\\CNC\\FMC\\KundeXYZ\\TeilXYZ.FMC",
                   "C:\\CNC\\DXFkundexyz\\TeilXYZ.dxf"},
        TargetCase{"AbsoluteWithEmptyZielordnerIsRooted", 1, "", "", "C:\\CNC\\FMC\\TeilXYZ.FMC",
                   "\\TeilXYZ.dxf"},
        TargetCase{"AbsoluteZielordnerWithSeparatorDoublesIt", 1, "", "C:\\CNC\\DXF\\",
                   "C:\\CNC\\FMC\\TeilXYZ.FMC", "C:\\CNC\\DXF\\\\TeilXYZ.dxf"},
        TargetCase{"MirroredWithEmptyQuellordnerIsAbsolute", 2, "", "C:\\CNC\\DXF",
                   "C:\\CNC\\FMC\\KundeXYZ\\TeilXYZ.FMC", "C:\\CNC\\DXF\\TeilXYZ.dxf"},
        TargetCase{"MirroredMatchIgnoresLetterCase", 2, "c:\\cnc\\fmc", "C:\\CNC\\DXF",
                   "C:\\CNC\\FMC\\KundeXYZ\\TeilXYZ.FMC", "C:\\CNC\\DXF\\kundexyz\\TeilXYZ.dxf"},
        // The rest always starts after as many characters as SourceFolder has, wherever it matched.
        TargetCase{"MirroredFragmentInsideFolderCutsFromStart", 2, "fmc", "C:\\CNC\\DXF",
                   "C:\\CNC\\FMC\\KundeXYZ\\TeilXYZ.FMC",
                   "C:\\CNC\\DXFcnc\\fmc\\kundexyz\\TeilXYZ.dxf"},
        TargetCase{"MirroredLowersOnlyAsciiLetters", 2, "C:\\CNC\\FMC", "C:\\CNC\\DXF",
                   "C:\\CNC\\FMC\\KUNDE \xC4RGER\\T.FMC", "C:\\CNC\\DXF\\kunde \xC4rger\\T.dxf"},
        TargetCase{"NoExtensionGetsOne", 0, "", "", "C:\\CNC\\FMC\\TEIL", "C:\\CNC\\FMC\\TEIL.dxf"},
        TargetCase{"OnlyLastExtensionReplaced", 0, "", "", "C:\\CNC\\FMC\\Teil.neu.fmc",
                   "C:\\CNC\\FMC\\Teil.neu.dxf"},
        TargetCase{"DotInFolderOnly", 1, "", "C:\\DXF", "C:\\v1.2\\TEIL", "C:\\DXF\\TEIL.dxf"},
        TargetCase{"DriveColonEndsFolderPart", 1, "", "C:\\DXF", "D:Teil.FMC", "C:\\DXF\\Teil.dxf"},
        TargetCase{"ForeignModeActsAsBesideSource", 5, "C:\\CNC\\FMC", "C:\\CNC\\DXF",
                   "C:\\CNC\\FMC\\KundeXYZ\\TeilXYZ.FMC", "C:\\CNC\\FMC\\KundeXYZ\\TeilXYZ.dxf"},
        // Network shares: the server and share are folder parts like any other.
        TargetCase{"UncBesideSource", 0, "", "", "\\\\srv\\cnc\\FMC\\Teil.FMC",
                   "\\\\srv\\cnc\\FMC\\Teil.dxf"},
        TargetCase{"UncMirroredMatchIgnoresLetterCase", 2, "\\\\srv\\cnc\\fmc", "\\\\srv\\cnc\\dxf",
                   "\\\\SRV\\CNC\\FMC\\Kunde\\Teil.FMC", "\\\\srv\\cnc\\dxf\\kunde\\Teil.dxf"},
        TargetCase{"DriveSourceIntoUncFolder", 1, "", "\\\\srv\\dxf", "C:\\FMC\\Teil.FMC",
                   "\\\\srv\\dxf\\Teil.dxf"},
        TargetCase{"UncSourceMirroredOntoDrive", 2, "\\\\srv\\cnc", "D:\\DXF",
                   "\\\\srv\\cnc\\Kunde\\Teil.FMC", "D:\\DXF\\kunde\\Teil.dxf"},
        // Windows reads "/" as "\\": the file name ends at either, and a mirrored folder matches
        // in either spelling; the rest comes out lowered, with "\\" only.
        TargetCase{"SlashEndsFolderPart", 1, "", "C:\\CNC\\DXF", "C:\\CNC\\FMC/Kunde/TeilXYZ.FMC",
                   "C:\\CNC\\DXF\\TeilXYZ.dxf"},
        TargetCase{"SlashBesideSource", 0, "", "", "C:/CNC/FMC/TeilXYZ.FMC",
                   "C:/CNC/FMC/TeilXYZ.dxf"},
        TargetCase{"MirroredMatchTakesSlashAsBackslash", 2, "C:/CNC/FMC", "C:\\CNC\\DXF",
                   "C:\\CNC\\FMC/KundeXYZ\\TeilXYZ.FMC", "C:\\CNC\\DXF\\kundexyz\\TeilXYZ.dxf"}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses the same row type, but only / separates folders here. In /data/a:b\c.fmc the file name is
// therefore a:b\c.fmc, whereas in the Windows table D:Teil.FMC has the name Teil.FMC, because
// there the colon ends the folder part.
class PosixTargetPath : public ::testing::TestWithParam<TargetCase> {};

TEST_P(PosixTargetPath, Derives) {
  const TargetCase& c = GetParam();
  // Letter case is ignored when the source folder is matched but kept in what is copied: with
  // /CNC/fmc as the source folder, /Cnc/FMC/Kunde/Sub/T.fmc gives /cnc/dxf/Kunde/Sub/T.dxf.
  EXPECT_EQ(DeriveTargetPath(Settings(c), c.source, PathStyle::Posix), c.expected);
}

// The same rule with "/" folders; the mirrored sub-folders keep the source's own letter case,
// because a case-sensitive file system would otherwise put them beside the real mirror.
INSTANTIATE_TEST_SUITE_P(
    Cases, PosixTargetPath,
    ::testing::Values(
        TargetCase{"BesideSource", 0, "/cnc/fmc", "/cnc/dxf", "/cnc/fmc/KundeXYZ/TeilXYZ.FMC",
                   "/cnc/fmc/KundeXYZ/TeilXYZ.dxf"},
        TargetCase{"Absolute", 1, "/cnc/fmc", "/cnc/dxf", "/cnc/fmc/KundeXYZ/TeilXYZ.FMC",
                   "/cnc/dxf/TeilXYZ.dxf"},
        TargetCase{"MirroredSubFolderKeepsCase", 2, "/cnc/fmc", "/cnc/dxf",
                   "/cnc/fmc/KundeXYZ/TeilXYZ.FMC", "/cnc/dxf/KundeXYZ/TeilXYZ.dxf"},
        TargetCase{"MirroredSourceDirectlyInQuellordner", 2, "/cnc/fmc", "/cnc/dxf",
                   "/cnc/fmc/TeilXYZ.FMC", "/cnc/dxf/TeilXYZ.dxf"},
        TargetCase{"MirroredSourceOutsideQuellordner", 2, "/cnc/fmc", "/cnc/dxf",
                   "/import/TeilABC.FMC", "/cnc/dxf/TeilABC.dxf"},
        TargetCase{"MirroredMatchIgnoresCaseButKeepsSourceSpelling", 2, "/CNC/fmc", "/cnc/dxf",
                   "/Cnc/FMC/Kunde/Sub/T.fmc", "/cnc/dxf/Kunde/Sub/T.dxf"},
        TargetCase{"QuellordnerWithSeparatorRunsFoldersTogether", 2, "/cnc/fmc/", "/cnc/dxf",
                   "/cnc/fmc/KundeXYZ/TeilXYZ.FMC", "/cnc/dxfKundeXYZ/TeilXYZ.dxf"},
        TargetCase{"MirroredFragmentInsideFolderCutsFromStart", 2, "fmc", "/cnc/dxf",
                   "/cnc/fmc/Kunde/T.FMC", "/cnc/dxfc/fmc/Kunde/T.dxf"},
        TargetCase{"MirroredKeepsUtf8Folder", 2, "/cnc/fmc", "/cnc/dxf",
                   "/cnc/fmc/Kunde \xC3\x84rger/T.FMC", "/cnc/dxf/Kunde \xC3\x84rger/T.dxf"},
        TargetCase{"MirroredWithEmptyQuellordnerIsAbsolute", 2, "", "/cnc/dxf",
                   "/cnc/fmc/KundeXYZ/TeilXYZ.FMC", "/cnc/dxf/TeilXYZ.dxf"},
        TargetCase{"AbsoluteWithEmptyZielordnerIsRooted", 1, "", "", "/cnc/fmc/TeilXYZ.FMC",
                   "/TeilXYZ.dxf"},
        // Backslash and colon are ordinary characters of a POSIX file name.
        TargetCase{"BackslashAndColonBelongToName", 1, "", "/cnc/dxf", "/data/a:b\\c.fmc",
                   "/cnc/dxf/a:b\\c.dxf"},
        TargetCase{"NoExtensionGetsOne", 0, "", "", "/data/v1.2/TEIL", "/data/v1.2/TEIL.dxf"},
        TargetCase{"OnlyLastExtensionReplaced", 0, "", "", "/data/Teil.neu.fmc",
                   "/data/Teil.neu.dxf"},
        TargetCase{"ForeignModeActsAsBesideSource", 3, "/cnc/fmc", "/cnc/dxf", "/cnc/fmc/K/T.FMC",
                   "/cnc/fmc/K/T.dxf"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
