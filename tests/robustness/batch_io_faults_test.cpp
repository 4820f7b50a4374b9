// The main window logic on the real file system when files and folders fail it: a job whose
// target is its own source, a source that vanishes while the user is being asked, a job list
// whose folder is gone, and a settings file that cannot be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "conversion/conversion_engine.h"
#include "desktop/main_window_logic.h"
#include "persistence/job_list_file.h"
#include "platform/date_time.h"
#include "platform/file_system.h"
#include "support/scripted_window_layer.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fsys = std::filesystem;
using testing::ReadFileBytes;
using testing::ScriptedWindowLayer;
using testing::TempFolder;
using testing::WriteFileBytes;

const std::string kDrawing = "[KOPF]\r\nA=1\r\n[NCAD404]\r\nX=1\r\nY=2\r\n";

int Occurrences(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

// A window that can run something while the overwrite prompt is open, as a user switching to
// a file manager would.
class WindowWithBusyUser : public ScriptedWindowLayer {
 public:
  std::function<void()> while_prompt_is_open;

  OverwriteAnswer ShowOverwritePrompt(const std::string& text) override {
    if (while_prompt_is_open) while_prompt_is_open();
    return ScriptedWindowLayer::ShowOverwritePrompt(text);
  }
};

// The logic started as the program starts it, with the program in <temp>/prog.
class LogicOnDisk : public ::testing::Test {
 protected:
  LogicOnDisk()
      : fs(MakeNativeFileSystem()), clock(MakeSystemClock()), engine(*fs),
        logic(window, *fs, *clock, engine) {
    fsys::create_directory(dir / "prog");
  }

  void Start(const std::string& program_path) {
    logic.OnCreate({}, program_path);
    logic.OnFirstShow();
  }

  // Opens a job list with the given rows through "Öffnen...".
  void LoadRows(const std::vector<JobRow>& rows) {
    const std::string list = dir / "vorbereitet.krv";
    WriteFileBytes(list, FormatJobList(rows));
    window.open_dialog_results.push_back({list});
    logic.OpenJobList();
    ASSERT_EQ(logic.Table().JobCount(), static_cast<int>(rows.size()));
  }

  std::string Log() const { return ReadFileBytes(logic.LogFileName()); }

  TempFolder dir;
  std::unique_ptr<FileSystem> fs;
  std::unique_ptr<Clock> clock;
  ConversionEngine engine;
  WindowWithBusyUser window;
  MainWindowLogic logic;
};

// ------------------------------------------------------------ target is the source

class TargetIsTheSource : public LogicOnDisk,
                          public ::testing::WithParamInterface<OverwriteAnswer> {};

TEST_P(TargetIsTheSource, EveryRowFailsWith60AndEverySourceStays) {
  Start(dir / "prog/korvane");
  // A source named .dxf converted beside itself, another spelling of a path, and a link.
  const std::string beside = dir / "beside.dxf";
  const std::string spelled = dir / "spelled.dxf";
  const std::string linked = dir / "linked.fmc";
  for (const std::string& source : {beside, spelled, linked}) WriteFileBytes(source, kDrawing);
  fsys::create_symlink(linked, dir / "link.dxf");
  LoadRows({{true, JobStatus::Open, beside, beside},
            {true, JobStatus::Open, spelled, dir / "./spelled.dxf"},
            {true, JobStatus::Open, linked, dir / "link.dxf"}});
  const int prompts = GetParam() == OverwriteAnswer::OverwriteAll ? 1 : 3;
  for (int i = 0; i < prompts; ++i) window.overwrite_answers.push_back(GetParam());

  logic.RunBatch();

  EXPECT_EQ(window.overwrite_prompts.size(), static_cast<std::size_t>(prompts));
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(logic.Table().Job(row).status, JobStatus::Failed) << "row " << row;
  }
  for (const std::string& source : {beside, spelled, linked})
    EXPECT_EQ(ReadFileBytes(source), kDrawing) << source;
  EXPECT_TRUE(fsys::is_symlink(dir / "link.dxf"));
  EXPECT_EQ(Occurrences(window.messages, "Fehlerstatus: 60\r\n"), 3);
  EXPECT_EQ(Occurrences(window.messages, " Fehler beim Schreiben der DXF-Datei!\r\n"), 3);
  EXPECT_EQ(Occurrences(Log(), "Fehlerstatus: 60\r\n"), 3);
}

INSTANTIATE_TEST_SUITE_P(Answers, TargetIsTheSource,
                         ::testing::Values(OverwriteAnswer::Overwrite,
                                           OverwriteAnswer::OverwriteAll),
                         [](const ::testing::TestParamInfo<OverwriteAnswer>& info) {
                           return info.param == OverwriteAnswer::Overwrite ? "Overwrite"
                                                                           : "OverwriteAll";
                         });

// ------------------------------------------------------------ source vanishes

TEST_F(LogicOnDisk, SourceThatVanishesWhileThePromptIsOpenFailsWith50) {
  Start(dir / "prog/korvane");
  const std::string source = dir / "teil.fmc";
  const std::string target = dir / "teil.dxf";
  WriteFileBytes(source, kDrawing);
  WriteFileBytes(target, "alte Zeichnung");
  LoadRows({{true, JobStatus::Open, source, target}});
  window.while_prompt_is_open = [&] { fsys::remove(source); };
  window.overwrite_answers.push_back(OverwriteAnswer::Overwrite);

  logic.RunBatch();

  EXPECT_EQ(logic.Table().Job(1).status, JobStatus::Failed);
  EXPECT_TRUE(logic.Table().Job(1).marked);
  EXPECT_NE(window.messages.find("Fehlerstatus: 50\r\n"), std::string::npos) << window.messages;
  EXPECT_NE(window.messages.find(" Fehler beim Lesen der Quelldatei!\r\n"), std::string::npos);
  EXPECT_NE(Log().find("Fehlerstatus: 50\r\n"), std::string::npos);
  // The user agreed to replace the old target; a failed job leaves no target behind.
  EXPECT_FALSE(fsys::exists(target));
}

// ------------------------------------------------------------ job list folder disappears

TEST_F(LogicOnDisk, JobListSavedIntoAFolderThatDisappeared) {
  Start(dir / "prog/korvane");
  fsys::create_directory(dir / "listen");
  const std::string list = dir / "listen/auftrag.krv";
  LoadRows({{true, JobStatus::Open, "/cnc/a.fmc", "/cnc/a.dxf"},
            {false, JobStatus::FailedAfterConverted, "/cnc/b.fmc", "/cnc/b.dxf"}});
  window.save_dialog_results.push_back(list);
  logic.SaveAs();
  ASSERT_TRUE(window.message_boxes.empty());
  ASSERT_FALSE(logic.Modified());

  window.open_dialog_results.push_back({"/cnc/c.fmc"});
  logic.AddFiles();  // a change to save
  ASSERT_TRUE(logic.Modified());
  fsys::remove_all(dir / "listen");
  logic.Save();

  ASSERT_EQ(window.message_boxes.size(), 1u);
  const std::string& message = window.message_boxes[0];
  const std::string suffix = " / Beim Speichern der Tabelle ist ein Fehler aufgetreten !";
  ASSERT_TRUE(message.ends_with(suffix)) << message;
  const std::string code = message.substr(0, message.size() - suffix.size());
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << code;
  EXPECT_NE(code, "0");

  // The table is as it was, still unsaved, still bound to its list.
  EXPECT_TRUE(logic.Modified());
  EXPECT_EQ(logic.ListFileName(), list);
  ASSERT_EQ(logic.Table().JobCount(), 3);
  EXPECT_EQ(logic.Table().Job(2).source, "/cnc/b.fmc");
  EXPECT_TRUE(IsFailed(logic.Table().Job(2).status));
  EXPECT_EQ(logic.Table().Job(3).source, "/cnc/c.fmc");

  // The log holds the successful save and then the failed one with its line.
  const std::string log = Log();
  const std::string saved = "Tabelle gespeichert unter : \r\n   " + list + "\r\n";
  const std::string failure = code + " / dabei ist ein Schreibfehler aufgetreten !!!!\r\n";
  EXPECT_EQ(Occurrences(log, saved), 2);
  EXPECT_NE(log.find(saved + failure), std::string::npos) << log;
  EXPECT_EQ(Occurrences(log, "dabei ist ein Schreibfehler"), 1);
}

// ------------------------------------------------------------ settings cannot be written

struct UnwritableSettings {
  const char* name;
  const char* program;  // program path inside the temporary folder
  // Prepares the folder; runs before start or, with after_start, between start and the write.
  void (*prepare)(const TempFolder& dir);
  bool after_start;
};

// Test names and failure reports show the case by its name.
void PrintTo(const UnwritableSettings& c, std::ostream* os) { *os << c.name; }

class SettingsNotWritable : public LogicOnDisk,
                            public ::testing::WithParamInterface<UnwritableSettings> {};

TEST_P(SettingsNotWritable, ShowsTheMessageWithThePathAndKeepsTheNewValues) {
  const UnwritableSettings& c = GetParam();
  if (!c.after_start) c.prepare(dir);
  Start(dir / c.program);
  if (c.after_start) c.prepare(dir);
  const std::string expected = "Beim speichern der Datei\r\n" + logic.SettingsFileName() +
                               "\r\nist ein Fehler aufgetreten !!";

  window.folder_settings_results.push_back({true, {"/cnc/fmc", "/cnc/dxf", 2}});
  logic.EditFolderSettings();
  ASSERT_EQ(window.message_boxes.size(), 1u);
  EXPECT_EQ(window.message_boxes[0], expected);
  EXPECT_EQ(logic.Settings().TargetFolder(), "/cnc/dxf");
  EXPECT_EQ(logic.Settings().TargetFolderMode(), 2);

  logic.Quit();  // writes again before it asks to close
  ASSERT_EQ(window.message_boxes.size(), 2u);
  EXPECT_EQ(window.message_boxes[1], expected);
  EXPECT_FALSE(fsys::is_regular_file(logic.SettingsFileName()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsNotWritable,
    ::testing::Values(
        UnwritableSettings{"FolderPartIsAFile", "datei/korvane",
                           [](const TempFolder& d) { WriteFileBytes(d / "datei", "kein Ordner"); },
                           false},
        UnwritableSettings{
            "SettingsFileIsAFolder", "prog/korvane",
            [](const TempFolder& d) { fsys::create_directory(d / "prog/korvane.set"); }, false},
        UnwritableSettings{"ProgramFolderRemovedAfterStart", "prog/korvane",
                           [](const TempFolder& d) { fsys::remove_all(d / "prog"); }, true}),
    [](const ::testing::TestParamInfo<UnwritableSettings>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace korvane
