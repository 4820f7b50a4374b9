#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "conversion/conversion_engine.h"
#include "desktop/main_window_logic.h"
#include "persistence/job_list_file.h"
#include "platform/date_time.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/scripted_window_layer.h"

namespace korvane::testing {

// The main window logic on an in-memory file system, a fixed clock and a scripted window,
// created as the program starts it (program at /prog/korvane).
class LogicTest : public ::testing::Test {
 protected:
  static constexpr const char* kProgramPath = "/prog/korvane";
  static constexpr const char* kLogFile = "/prog/korvane.log";
  static constexpr const char* kSettingsFile = "/prog/korvane.set";

  LogicTest() { fs.folders.insert("/prog"); }

  void Start(const std::vector<std::string>& args = {}) {
    logic.OnCreate(args, kProgramPath);
    logic.OnFirstShow();
  }

  // Puts a job list file into the file system and opens it through the "Öffnen..." command,
  // which leaves the table exactly as stored and Modified cleared.
  void LoadTable(const std::vector<JobListRow>& rows) {
    const std::string path = "/lists/setup.krv";
    fs.files[path] = FormatJobList(rows);
    window.open_dialog_results.push_back({path});
    logic.OpenJobList();
    ASSERT_EQ(logic.Table().JobCount(), static_cast<int>(rows.size()));
    ASSERT_FALSE(logic.Modified());
  }

  // Adds files through the file dialog, which sets Modified.
  void AddFiles(const std::vector<std::string>& paths) {
    window.open_dialog_results.push_back(paths);
    logic.AddFiles();
  }

  // The cells of a job row: marked, processed, error.
  std::vector<std::string> Status(int row) const {
    const JobTable& t = logic.Table();
    return {t.Cell(kColMarked, row), t.Cell(kColProcessed, row), t.Cell(kColError, row)};
  }

  std::vector<std::string> Column(int col) const {
    std::vector<std::string> cells;
    for (int row = 1; row <= logic.Table().JobCount(); ++row)
      cells.push_back(logic.Table().Cell(col, row));
    return cells;
  }

  // The lines of the run log that begin with the prefix.
  std::vector<std::string> LogLinesStartingWith(const std::string& prefix) const;

  MemoryFileSystem fs;
  FixedClock clock;
  ConversionEngine engine{fs};
  ScriptedWindowLayer window;
  MainWindowLogic logic{window, fs, clock, engine};
};

}  // namespace korvane::testing
