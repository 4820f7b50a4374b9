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

// What a test checks of a job besides its paths.
struct RowState {
  bool marked = false;
  JobStatus status = JobStatus::Open;
  bool operator==(const RowState&) const = default;
};

inline void PrintTo(const RowState& state, std::ostream* os) {
  *os << (state.marked ? "marked, " : "unmarked, ") << static_cast<int>(state.status);
}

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
  void LoadTable(const std::vector<JobRow>& rows) {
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

  // The mark and status of a job.
  RowState Status(int row) const {
    const JobRow& job = logic.Table().Job(row);
    return {job.marked, job.status};
  }

  // One field of every job, in table order.
  template <typename Field>
  std::vector<Field> Column(Field JobRow::*field) const {
    std::vector<Field> values;
    for (const JobRow& job : logic.Table().Jobs()) values.push_back(job.*field);
    return values;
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
