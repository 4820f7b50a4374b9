/*
 * Checks the main window logic from creation to closing: what start-up sets, how busy and idle
 * switch menus and pictures, and when the program may close or writes its settings. Two tests call
 * OnCreate alone to see its effect by itself; the others go through Start, which adds OnFirstShow.
 * Results are read back from the engine's fields, the scripted window's recordings and the
 * in-memory files.
 */
#include <gtest/gtest.h>

#include "logic_fixture.h"
#include "persistence/settings_record.h"
#include "persistence/target_path.h"

namespace korvane::testing {
namespace {

class StartUpTest : public LogicTest {};

TEST_F(StartUpTest, FormCreateSetsCaptionCommentsFileNamesAndIdleState) {
  logic.OnCreate({}, kProgramPath);
  EXPECT_EQ(window.caption, "Korvane    Ver.: 01.03");
  EXPECT_EQ(engine.GeneratorComment,
            "Generator: Korvane Ver.01.03 / Infos: https://korvane.example.org");
  EXPECT_FALSE(engine.SecondComment.empty());
  EXPECT_LT(engine.SecondComment.size(), 80u);
  // Together the two loops allow 0x20 to 0x7E. The cast keeps the values positive where char is
  // signed: 0xE4 is then 228 and breaks the upper limit, instead of -28 breaking the lower one.
  for (char c : engine.SecondComment)
    EXPECT_GT(static_cast<unsigned char>(c), 0x1F) << "not plain ASCII";
  for (char c : engine.SecondComment)
    EXPECT_LT(static_cast<unsigned char>(c), 0x7F) << "not plain ASCII";
  EXPECT_EQ(logic.LogFileName(), kLogFile);
  EXPECT_EQ(logic.SettingsFileName(), kSettingsFile);
  EXPECT_EQ(logic.ListFileName(), "");
  EXPECT_FALSE(logic.Busy());
  EXPECT_FALSE(logic.Modified());
  // Reading with at() fails for an entry that was never set, so these lines also show that
  // OnCreate sets the idle state explicitly.
  EXPECT_FALSE(window.menu_enabled.at(MenuItem::Stop));
  EXPECT_FALSE(window.control_visible.at(Control::StopPicture));
  EXPECT_TRUE(window.control_visible.at(Control::AddPicture));
  EXPECT_TRUE(window.menu_enabled.at(MenuItem::Start));
}

TEST_F(StartUpTest, FormCreateBeginsTheRunLogAfresh) {
  fs.files[kLogFile] = "an entry of the previous run\r\n";
  logic.OnCreate({}, kProgramPath);
  // The whole file is compared, so the entry of the previous run must be gone.
  EXPECT_EQ(fs.files.at(kLogFile), FixedClockText() + " Neustart:\r\n/prog/korvane\r\n\r\n\r\n");
}

TEST_F(StartUpTest, FormCreateWithoutSettingsFileUsesDefaultsAndWritesNothing) {
  Start();
  // Starting with defaults must not create the file; it is written on Quit.
  EXPECT_EQ(fs.files.count(kSettingsFile), 0u);
  logic.AddJob("/data/Teil.FMC");
  // By default the target stays in the source's folder and only the extension is replaced,
  // whatever its case.
  EXPECT_EQ(logic.Table().Job(1).target, "/data/Teil.dxf");
}

TEST_F(StartUpTest, FormCreateReadsTheSettingsFile) {
  SettingsRecord stored = DefaultSettings();
  stored.SetTargetFolder("/out");
  stored.SetTargetFolderMode(1);
  // The file has to exist before Start, because the settings are read during start-up. A result of
  // 0 means that it was written.
  ASSERT_EQ(WriteSettings(fs, kSettingsFile, stored), 0);
  Start();
  EXPECT_EQ(logic.Settings().TargetFolder(), "/out");
  logic.AddJob("/data/Teil.FMC");
  // The stored folder replaces /data, while the file name is still taken from the source.
  EXPECT_EQ(logic.Table().Job(1).target, "/out/Teil.dxf");
}

struct DebugArgCase {
  std::vector<std::string> args;
  bool debug;
};

// Prints only the arguments, which already tell the cases apart.
void PrintTo(const DebugArgCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.args); }

class DebugArgumentTest : public LogicTest, public ::testing::WithParamInterface<DebugArgCase> {};

TEST_P(DebugArgumentTest, OnlyExactFirstArgumentSwitchesDebugModeAndPanes) {
  Start(GetParam().args);
  EXPECT_EQ(engine.DebugMode, GetParam().debug);
  EXPECT_EQ(window.control_visible.at(Control::DebugPanes), GetParam().debug);
}

// The comparison is exact, so another case or a trailing blank does not count, and neither does
// the word in second place. Further arguments after it do no harm.
INSTANTIATE_TEST_SUITE_P(Args, DebugArgumentTest,
                         ::testing::Values(DebugArgCase{{}, false}, DebugArgCase{{"debug"}, true},
                                           DebugArgCase{{"debug", "more"}, true},
                                           DebugArgCase{{"Debug"}, false},
                                           DebugArgCase{{"DEBUG"}, false},
                                           DebugArgCase{{"debug "}, false},
                                           DebugArgCase{{"other", "debug"}, false}));

TEST_F(StartUpTest, FormShowFillsInfoLabelsAndPlacesStopPicture) {
  Start();
  ASSERT_EQ(window.info_labels.size(), 1u);
  const InfoLabelTexts& labels = window.info_labels.front();
  EXPECT_EQ(labels.version, "Korvane-Konverter Ver.: 01.03");
  EXPECT_EQ(labels.date, "31.10.2008 - 19.11.2008");
  EXPECT_EQ(labels.author, "Autor: Korvane-Entwicklerteam");
  EXPECT_EQ(labels.mail, "support@korvane.example.org");
  EXPECT_EQ(labels.home, "https://korvane.example.org");
  EXPECT_EQ(window.stop_picture_moves, 1);
  EXPECT_EQ(logic.Table().JobCount(), 0);
  // The window is told about the table at least once, even though it has no jobs yet.
  EXPECT_GT(window.table_changes, 0);
}

TEST_F(StartUpTest, SetBusyAndSetIdleSwitchTheWindowInTableOrder) {
  Start();
  // Drops the calls made during start-up, so that the lists below hold just those of SetBusy and
  // SetIdle.
  window.calls.clear();
  logic.SetBusy();
  EXPECT_TRUE(logic.Busy());
  // Compared as an ordered list, so a swapped or additional call fails as well. The stop controls
  // come last in both directions.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"disable menu_list", "disable menu_edit",
                                                    "disable menu_settings", "disable menu_start",
                                                    "hide add_picture", "hide convert_picture",
                                                    "show stop_picture", "enable menu_stop"}));
  window.calls.clear();
  logic.SetIdle();
  EXPECT_FALSE(logic.Busy());
  EXPECT_EQ(window.calls, (std::vector<std::string>{"enable menu_list", "enable menu_edit",
                                                    "enable menu_settings", "enable menu_start",
                                                    "show add_picture", "show convert_picture",
                                                    "hide stop_picture", "disable menu_stop"}));
  EXPECT_EQ(window.menu_enabled.count(MenuItem::HelpMenu), 0u) << "help stays usable";
}

// Nothing is running here; the request is still recorded in the engine.
TEST_F(StartUpTest, StopSetsStopRequestedAndEndsScan) {
  Start();
  logic.Stop();
  EXPECT_TRUE(engine.StopRequested);
  EXPECT_FALSE(logic.ScanRunning());
}

// ------------------------------------------------------------------ closing

struct CloseCase {
  const char* name;
  bool busy;
  bool modified;
  std::vector<bool> answers;  // scripted answers to the discard question
  bool can_close;
  // Whether the table still counts as modified afterwards; agreeing to discard clears the flag.
  bool modified_after;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CanCloseTest : public LogicTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CanCloseTest, ClosesByBusyStateAndDiscardAnswer) {
  const CloseCase& c = GetParam();
  Start();
  if (c.modified) AddFiles({"/data/a.fmc"});
  if (c.busy) logic.SetBusy();
  window.confirm_answers.assign(c.answers.begin(), c.answers.end());
  EXPECT_EQ(logic.CanClose(), c.can_close);
  EXPECT_EQ(logic.Modified(), c.modified_after);
  // There must be exactly one question for each scripted answer, so an empty list also proves that
  // nothing was asked.
  EXPECT_EQ(window.questions.size(), c.answers.size());
  for (const auto& q : window.questions) {
    EXPECT_EQ(q.text, "Die aktuelle Tabelle wurde noch nicht gespeichert!\r\nTrotzdem fortfahren?");
    EXPECT_EQ(q.buttons, ConfirmButtons::OkCancel);
  }
  // Closing by the window itself never writes the settings.
  EXPECT_EQ(fs.files.count(kSettingsFile), 0u);
}

// Busy is decided first: even a modified table is then refused without a question. When idle, only
// a modified table asks, and the answer decides. The case names become part of the test names, so
// they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanCloseTest,
    ::testing::Values(CloseCase{"busy_refused_silently", true, true, {}, false, true},
                      CloseCase{"busy_unmodified_refused", true, false, {}, false, false},
                      CloseCase{
                          "unmodified_closes_without_question", false, false, {}, true, false},
                      CloseCase{"modified_ok_closes", false, true, {true}, true, false},
                      CloseCase{"modified_abbrechen_stays", false, true, {false}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUpTest, QuitWritesSettingsBeforeTheCloseQuestion) {
  Start();
  AddFiles({"/data/a.fmc"});
  // Both flags start with the opposite of the expected value, so the test fails if the callback
  // never runs.
  bool settings_existed_at_close = false;
  bool can_close = true;
  // Runs inside Quit at the moment it asks the window to close, and calls CanClose as a real
  // window would.
  window.on_request_close = [&] {
    settings_existed_at_close = fs.files.count(kSettingsFile) == 1;
    can_close = logic.CanClose();
  };
  window.confirm_answers.push_back(false);
  logic.Quit();
  EXPECT_EQ(window.close_requests, 1);
  EXPECT_TRUE(settings_existed_at_close);
  EXPECT_FALSE(can_close);
  EXPECT_TRUE(logic.Modified());
  // The refused close does not undo the settings write.
  EXPECT_EQ(fs.files.at(kSettingsFile).size(), kSettingsRecordSize);
}

TEST_F(StartUpTest, QuitReportsAFailedSettingsWriteAndStillAsksToClose) {
  Start();
  // With both faults set, the write fails whether it gets stuck at creating a file or at replacing
  // one.
  fs.faults.fail_replace = true;
  fs.faults.fail_create = true;
  logic.Quit();
  ASSERT_EQ(window.message_boxes.size(), 1u);
  EXPECT_EQ(window.message_boxes.front(),
            "Beim speichern der Datei\r\n/prog/korvane.set\r\nist ein Fehler aufgetreten !!");
  // The close request comes after the message, so a failed write does not keep the program open.
  EXPECT_EQ(window.calls.back(), "request close");
}

}  // namespace
}  // namespace korvane::testing
