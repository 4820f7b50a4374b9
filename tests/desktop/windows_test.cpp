/*
 * Checks the windows around the main table: folder settings, help, info, options and links. The
 * rules of the settings window are tested first on their own and then through the logic, where an
 * entry queued in window.folder_settings_results plays the user's answer and must be there before
 * EditFolderSettings is called. The outcome is read from the settings file, from logic.Settings()
 * and from the targets of new rows. The other windows are checked by what the window layer
 * recorded.
 */
#include <gtest/gtest.h>

#include "desktop/folder_settings_rules.h"
#include "desktop/short_description.h"
#include "logic_fixture.h"
#include "persistence/settings_record.h"
#include "support/temp_folder.h"

namespace korvane::testing {
namespace {

// ------------------------------------------------------------------ folder settings window

TEST(FolderSettingsRules, EditsEnabledBySelectedItem) {
  struct Case {
    int index;
    bool source_folder, target_folder;
  };
  // With nothing selected (-1) or the first item, neither folder can be edited; the second item
  // needs the target folder, the third needs both.
  for (const Case& c :
       {Case{-1, false, false}, Case{0, false, false}, Case{1, false, true}, Case{2, true, true}}) {
    const FolderEditEnabling e = FolderEditsEnabled(c.index);
    EXPECT_EQ(e.source_folder, c.source_folder) << c.index;
    EXPECT_EQ(e.target_folder, c.target_folder) << c.index;
  }
}

TEST(FolderSettingsRules, StoredModeAboveTwoShowsTheLastItem) {
  EXPECT_EQ(RadioIndexForMode(0), 0);
  EXPECT_EQ(RadioIndexForMode(1), 1);
  EXPECT_EQ(RadioIndexForMode(2), 2);
  EXPECT_EQ(RadioIndexForMode(3), 2);
  EXPECT_EQ(RadioIndexForMode(255), 2);
  EXPECT_EQ(ModeForRadioIndex(2), 2);
  // No selection is stored as mode 0, so a negative index never reaches the settings.
  EXPECT_EQ(ModeForRadioIndex(-1), 0);
}

TEST(FolderSettingsRules, HelpTextMatchesGoldenFile) {
  EXPECT_EQ(std::string(FolderSettingsHelpText()),
            ReadFileBytes(FixturePath("jobs/folder_settings_help.txt")));
}

class FolderSettingsTest : public LogicTest {
 protected:
  // Reads the file again instead of asking the logic, so a test sees what was really written and
  // not just what is held in memory.
  SettingsRecord StoredSettings() {
    SettingsRecord record;
    ReadSettings(fs, kSettingsFile, record);
    return record;
  }
};

TEST_F(FolderSettingsTest, ShowsStoredValuesAndStoresOnlyWhenConfirmed) {
  SettingsRecord stored = DefaultSettings();
  stored.SetSourceFolder("/cnc/fmc");
  stored.SetTargetFolder("/cnc/dxf");
  // Outside the three items on purpose: the window shows index 2 for it, and confirming that
  // stores 2 in place of the 5.
  stored.SetTargetFolderMode(5);
  ASSERT_EQ(WriteSettings(fs, kSettingsFile, stored), 0);
  // The bytes are kept to show that a cancelled window writes nothing, not even the same values
  // again.
  const std::string file_before = fs.files.at(kSettingsFile);
  Start();

  // The false stands for a cancelled window. Its values differ from the stored ones, so taking
  // them over by mistake would be noticed.
  window.folder_settings_results.push_back({false, {"/x", "/y", 1}});
  logic.EditFolderSettings();
  ASSERT_EQ(window.folder_settings_shown.size(), 1u);
  EXPECT_EQ(window.folder_settings_shown[0].source_folder, "/cnc/fmc");
  EXPECT_EQ(window.folder_settings_shown[0].target_folder, "/cnc/dxf");
  EXPECT_EQ(window.folder_settings_shown[0].mode_index, 2);
  EXPECT_EQ(fs.files.at(kSettingsFile), file_before);
  EXPECT_EQ(logic.Settings().SourceFolder(), "/cnc/fmc");

  window.folder_settings_results.push_back({true, {"/cnc/fmc", "/cnc/dxf", 2}});
  logic.EditFolderSettings();
  EXPECT_EQ(StoredSettings().TargetFolderMode(), 2);
  EXPECT_EQ(StoredSettings().SourceFolder(), "/cnc/fmc");

  // New rows follow the new rule.
  logic.AddJob("/cnc/fmc/Kunde/Teil.FMC");
  // Mode 2 keeps the path below the source folder: "/cnc/fmc" is replaced by "/cnc/dxf", and
  // "Kunde" in between survives.
  EXPECT_EQ(logic.Table().Job(1).target, "/cnc/dxf/Kunde/Teil.dxf");
}

TEST_F(FolderSettingsTest, ConfirmedValuesAreStoredAsTypedAndRowsKeepTheirTargets) {
  Start();
  logic.AddJob("/data/a.fmc");
  // 300 characters in all, of which the settings keep the first 255.
  const std::string long_text = "/" + std::string(299, 'q');
  window.folder_settings_results.push_back({true, {long_text, "/out/", 1}});
  logic.EditFolderSettings();
  EXPECT_EQ(StoredSettings().SourceFolder(), long_text.substr(0, 255));
  EXPECT_EQ(StoredSettings().TargetFolder(), "/out/");
  EXPECT_EQ(StoredSettings().TargetFolderMode(), 1);
  // The row was added before the edit, and its target is not worked out again.
  EXPECT_EQ(logic.Table().Job(1).target, "/data/a.dxf");
}

TEST_F(FolderSettingsTest, FailedWriteShowsTheMessageAndKeepsTheNewValues) {
  Start();
  fs.faults.fail_replace = true;
  fs.faults.fail_create = true;
  window.folder_settings_results.push_back({true, {"", "/out", 1}});
  logic.EditFolderSettings();
  EXPECT_EQ(window.message_boxes,
            (std::vector<std::string>{
                "Beim speichern der Datei\r\n/prog/korvane.set\r\nist ein Fehler aufgetreten !!"}));
  // The failed write is not rolled back in memory: the new folder and mode stay in force for the
  // running program.
  EXPECT_EQ(logic.Settings().TargetFolder(), "/out");
  EXPECT_EQ(logic.Settings().TargetFolderMode(), 1);
}

// ------------------------------------------------------------------ help and info

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find("\r\n"); end != std::string::npos;
       end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // After the last CR LF nothing may follow, so start must have reached the end. EXPECT is used
  // because GoogleTest's ASSERT macros need a function that returns void.
  EXPECT_EQ(start, text.size()) << "text does not end with CR LF";
  return lines;
}

TEST(ShortDescription, ThirtyEightLinesWithTheLogFileInLine35) {
  const std::vector<std::string> lines = SplitCrLf(ShortDescriptionText("/opt/tools/conv.log"));
  ASSERT_EQ(lines.size(), 38u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1],
            "Mit diesem Programm können bestimmte Bestandteile von FMC- Dateien konvertiert und");
  EXPECT_EQ(lines[9],
            "- Einfg fügt am Ende der Tabelle einen oder mehrere Einträge  hinzu (wie \"Add\",");
  EXPECT_EQ(lines[16], "Korvane kann z.Z. folgende Elemente mit Angabe von absoluten Parametern");
  EXPECT_EQ(lines[33], "Um Fehlern beim Konvertieren auf die Spur zu kommen, kann die Datei");
  EXPECT_EQ(lines[34], ">> /opt/tools/conv.log <<");
  EXPECT_EQ(lines[36], "Neustart des Programmes überschrieben wird(!). ");
  EXPECT_EQ(lines[37], "");
}

class AuxWindowsTest : public LogicTest {
 protected:
  void SetUp() override { Start(); }
};

TEST_F(AuxWindowsTest, ShortDescriptionNamesThisProgramsLogEveryTime) {
  logic.ShowShortDescription();
  logic.ShowShortDescription();
  ASSERT_EQ(window.help_texts.size(), 2u);
  EXPECT_EQ(window.help_texts[0], ShortDescriptionText(kLogFile));
  EXPECT_EQ(window.help_texts[1], window.help_texts[0]);
}

TEST_F(AuxWindowsTest, InfoOptionsAndLinks) {
  logic.ShowInfo();
  logic.ShowOptions();
  logic.OpenMail();
  logic.OpenHomePage();
  EXPECT_EQ(window.info_windows, 1);
  EXPECT_EQ(window.options_windows, 1);
  EXPECT_EQ(window.urls, (std::vector<std::string>{"mailto:support@korvane.example.org",
                                                   "https://korvane.example.org"}));
}

}  // namespace
}  // namespace korvane::testing
