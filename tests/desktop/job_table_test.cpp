/*
 * Exercises the desktop job table without a window: the texts of its column titles and cells, and
 * how adding, appending, deleting and clearing change the numbered jobs. The tests fill a table
 * from a list of source paths and read the sources back in table order, so one comparison shows
 * both which jobs are left and where they stand. Jobs are addressed by numbers that start at 1 and
 * close up after a deletion, so a number holds just until the next change.
 */
#include "desktop/job_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

JobTable TableWith(const std::vector<std::string>& sources) {
  JobTable t;
  // The target is the source with ".dxf" appended, so "/a/x.fmc" gives "/a/x.fmc.dxf" and a test
  // can predict the whole row.
  for (const std::string& s : sources) t.AddJob(s, s + ".dxf");
  return t;
}

std::vector<std::string> Sources(const JobTable& t) {
  std::vector<std::string> sources;
  for (const JobRow& job : t.Jobs()) sources.push_back(job.source);
  return sources;
}

TEST(JobTable, ColumnTitles) {
  EXPECT_STREQ(JobColumnTitle(kColNumber), "");
  EXPECT_STREQ(JobColumnTitle(kColMarked), "Markiert");
  EXPECT_STREQ(JobColumnTitle(kColProcessed), "Abgearbeitet");
  EXPECT_STREQ(JobColumnTitle(kColError), "Fehler");
  EXPECT_STREQ(JobColumnTitle(kColSource), "Quelldatei");
  EXPECT_STREQ(JobColumnTitle(kColTarget), "Zieldatei");
  // The column count is one past the last column. It must give an empty text, not null, which
  // EXPECT_STREQ would tell apart.
  EXPECT_STREQ(JobColumnTitle(kJobColumnCount), "");
}

// Every front end's grid shows a job's cells through JobCellText: the mark and the two status
// columns in the job list's letters, a job failed after an earlier conversion in both.
TEST(JobTable, CellTextsOfEachStatus) {
  struct Case {
    bool marked;
    JobStatus status;
    const char* marked_cell;
    const char* processed_cell;
    const char* error_cell;
  };
  const Case cases[] = {
      {true, JobStatus::Open, "M", "", ""},
      {false, JobStatus::Converted, "", "A", ""},
      {false, JobStatus::Failed, "", "", "E"},
      {true, JobStatus::FailedAfterConverted, "M", "A", "E"},
  };
  for (const Case& c : cases) {
    // The row does not hold its own number, so JobCellText gets the 12 as a separate argument.
    const JobRow job{c.marked, c.status, "/in/teil.fmc", "/out/teil.dxf"};
    SCOPED_TRACE(static_cast<int>(c.status));
    EXPECT_EQ(JobCellText(job, 12, kColNumber), "12");
    EXPECT_EQ(JobCellText(job, 12, kColMarked), c.marked_cell);
    EXPECT_EQ(JobCellText(job, 12, kColProcessed), c.processed_cell);
    EXPECT_EQ(JobCellText(job, 12, kColError), c.error_cell);
    EXPECT_EQ(JobCellText(job, 12, kColSource), "/in/teil.fmc");
    EXPECT_EQ(JobCellText(job, 12, kColTarget), "/out/teil.dxf");
    EXPECT_EQ(JobCellText(job, 12, kJobColumnCount), "");
  }
}

TEST(JobTable, AddJobAppendsMarkedOpenJobs) {
  JobTable t;
  EXPECT_EQ(t.JobCount(), 0);
  t = TableWith({"/a/x.fmc", "/a/x.fmc"});
  ASSERT_EQ(t.JobCount(), 2);
  const JobRow expected{true, JobStatus::Open, "/a/x.fmc", "/a/x.fmc.dxf"};
  // The same source twice gives two equal jobs.
  EXPECT_EQ(t.Job(1), expected);
  EXPECT_EQ(t.Job(2), expected);
}

TEST(JobTable, DeleteMovesLowerJobsUp) {
  JobTable t = TableWith({"/s1", "/s2", "/s3", "/s4"});
  // Statuses set before the deletion show that whole rows move, not just paths: job 3 becomes job
  // 2 and is still Converted.
  t.Job(3).status = JobStatus::Converted;
  t.Job(4).status = JobStatus::Failed;
  t.Delete(2);
  EXPECT_EQ(Sources(t), (std::vector<std::string>{"/s1", "/s3", "/s4"}));
  EXPECT_EQ(t.Job(2).status, JobStatus::Converted);
  EXPECT_EQ(t.Job(3).status, JobStatus::Failed);
  // Job 3 is now the old "/s4", the last row, so nothing has to move up.
  t.Delete(3);
  EXPECT_EQ(Sources(t), (std::vector<std::string>{"/s1", "/s3"}));
  t.Delete(1);
  t.Delete(1);
  EXPECT_EQ(t.JobCount(), 0);
}

TEST(JobTable, DeleteOfNoJobChangesNothing) {
  JobTable t = TableWith({"/s1", "/s2"});
  // 0 and 3 lie just outside the valid numbers 1 and 2.
  t.Delete(0);
  t.Delete(3);
  EXPECT_EQ(Sources(t), (std::vector<std::string>{"/s1", "/s2"}));
}

TEST(JobTable, ClearEmptiesAndTheTableGrowsAgainFromOne) {
  JobTable t = TableWith({"/s1", "/s2"});
  t.Clear();
  EXPECT_EQ(t.JobCount(), 0);
  t.AddJob("/s3", "/s3.dxf");
  EXPECT_EQ(t.Job(1).source, "/s3");
}

TEST(JobTable, AppendTakesTheJobAsGiven) {
  JobTable t;
  // Mark, status and target all differ from what AddJob would set, so a default slipping in would
  // show.
  const JobRow loaded{false, JobStatus::FailedAfterConverted, "/s1", "/elsewhere/t1.dxf"};
  t.Append(loaded);
  EXPECT_EQ(t.Job(1), loaded);
}

TEST(JobTable, IsJobExcludesNumbersOutsideTheJobs) {
  const JobTable t = TableWith({"/s1", "/s2"});
  EXPECT_FALSE(t.IsJob(0));
  EXPECT_TRUE(t.IsJob(1));
  EXPECT_TRUE(t.IsJob(2));
  EXPECT_FALSE(t.IsJob(3));
  EXPECT_FALSE(t.IsJob(-1));
}

}  // namespace
}  // namespace korvane
