// Saving the job list and the settings onto a disk that fills up part-way: the save reports
// the failure, the file saved before stays as it was, and nothing half-written is left beside it.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "persistence/job_list_file.h"
#include "persistence/settings_record.h"
#include "platform/file_system.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fsys = std::filesystem;
using testing::FolderEntryNames;
using testing::ReadFileBytes;
using testing::RunInChild;
using testing::TempFolder;

// Rows differ only in the number within their paths, so a list of n rows is a prefix of any longer
// one.
std::vector<JobRow> ManyRows(int n) {
  std::vector<JobRow> rows;
  for (int i = 0; i < n; ++i) {
    rows.push_back({true, JobStatus::Open, "/cnc/fmc/teil" + std::to_string(i) + ".fmc",
                    "/cnc/dxf/teil" + std::to_string(i) + ".dxf"});
  }
  return rows;
}

// The first save runs in the test process without a limit, and the second runs in a child under 16
// KiB, so only the second can hit the limit.
TEST(DiskFullWhileSaving, JobListKeepsTheListSavedBefore) {
  TempFolder dir;
  const auto fs = MakeNativeFileSystem();
  const std::string list = dir / "auftrag.krv";
  const std::vector<JobRow> old_rows = ManyRows(2);
  ASSERT_EQ(SaveJobList(*fs, list, old_rows), 0);
  const std::string old_bytes = ReadFileBytes(list);

  // Each row has at least 36 characters of paths, about 180,000 for 5000 rows, against a limit of
  // 16,384 bytes.
  const std::vector<JobRow> new_rows = ManyRows(5000);
  const testing::ChildOutcome outcome =
      RunInChild([&] { return SaveJobList(*fs, list, new_rows); }, 16 * 1024);

  ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
  // The child's exit status is the return value of the save. A 255 here would mean that the limit
  // could not be set.
  EXPECT_EQ(outcome.exit_code, EFBIG);
  EXPECT_EQ(ReadFileBytes(list), old_bytes);
  // A temporary file left by the failed save would show up as a second name.
  EXPECT_EQ(FolderEntryNames(dir.path()), std::vector<std::string>{"auftrag.krv"});
  std::vector<JobRow> loaded;
  EXPECT_EQ(LoadJobList(*fs, list, loaded), kJobListOk);
  EXPECT_EQ(loaded.size(), old_rows.size());
}

// Same scheme as for the job list, but a settings record is small, so the limit is only 500 bytes.
// The test depends on a written record being longer than that.
TEST(DiskFullWhileSaving, SettingsKeepTheRecordSavedBefore) {
  TempFolder dir;
  const auto fs = MakeNativeFileSystem();
  const std::string file = dir / "korvane.set";
  SettingsRecord old_record = DefaultSettings();
  old_record.SetTargetFolder("/cnc/dxf");
  old_record.SetTargetFolderMode(1);
  ASSERT_EQ(WriteSettings(*fs, file, old_record), 0);
  const std::string old_bytes = ReadFileBytes(file);

  // Only the folder differs from the saved record, so the value read back at the end tells which
  // save survived.
  SettingsRecord new_record = old_record;
  new_record.SetTargetFolder("/anderswo");
  const testing::ChildOutcome outcome =
      RunInChild([&] { return WriteSettings(*fs, file, new_record); }, 500);

  ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
  EXPECT_EQ(outcome.exit_code, EFBIG);
  EXPECT_EQ(ReadFileBytes(file), old_bytes);
  EXPECT_EQ(FolderEntryNames(dir.path()), std::vector<std::string>{"korvane.set"});
  SettingsRecord read;
  ReadSettings(*fs, file, read);
  EXPECT_EQ(read.TargetFolder(), "/cnc/dxf");
}

}  // namespace
}  // namespace korvane
