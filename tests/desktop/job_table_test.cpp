#include "desktop/job_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

std::string ToDxf(const std::string& source) { return source + ".dxf"; }

std::vector<std::string> RowCells(const JobTable& t, int row) {
  std::vector<std::string> cells;
  for (int col = 0; col < kJobColumnCount; ++col) cells.push_back(t.Cell(col, row));
  return cells;
}

const std::vector<std::string> kEmptyRow(kJobColumnCount);

JobTable TableWith(const std::vector<std::string>& sources) {
  JobTable t;
  for (const std::string& s : sources) t.AddJob(s, ToDxf);
  return t;
}

TEST(JobTable, StartsWithHeaderAndEmptyTrailingRow) {
  JobTable t;
  EXPECT_EQ(t.RowCount(), 2);
  EXPECT_EQ(t.JobCount(), 0);
  EXPECT_EQ(RowCells(t, 1), kEmptyRow);
  t.WriteHeaderRow();
  EXPECT_EQ(RowCells(t, 0), (std::vector<std::string>{"", "Markiert", "Abgearbeitet", "Fehler",
                                                      "Quelldatei", "Zieldatei"}));
}

TEST(JobTable, AddJobAppendsMarkedNumberedRowsAndKeepsTrailingRowEmpty) {
  JobTable t = TableWith({"/a/x.fmc", "/a/x.fmc"});
  EXPECT_EQ(t.RowCount(), 4);
  EXPECT_EQ(RowCells(t, 1),
            (std::vector<std::string>{"1", "M", "", "", "/a/x.fmc", "/a/x.fmc.dxf"}));
  // The same source twice gives two equal rows apart from the number.
  EXPECT_EQ(RowCells(t, 2),
            (std::vector<std::string>{"2", "M", "", "", "/a/x.fmc", "/a/x.fmc.dxf"}));
  EXPECT_EQ(RowCells(t, 3), kEmptyRow);
}

TEST(JobTable, InitRowOnJobRowMarksItAndKeepsPaths) {
  JobTable t = TableWith({"/a/x.fmc"});
  t.SetCell(kColMarked, 1, "");
  t.SetCell(kColProcessed, 1, "A");
  t.SetCell(kColError, 1, "E");
  t.InitRow(1);
  EXPECT_EQ(RowCells(t, 1),
            (std::vector<std::string>{"1", "M", "", "", "/a/x.fmc", "/a/x.fmc.dxf"}));
}

TEST(JobTable, InitRowOnLastRowEmptiesAllSixCells) {
  JobTable t = TableWith({"/a/x.fmc"});
  for (int col = 0; col < kJobColumnCount; ++col) t.SetCell(col, 2, "junk");
  t.InitRow(2);
  EXPECT_EQ(RowCells(t, 2), kEmptyRow);
}

TEST(JobTable, DeleteRowMovesLowerRowsUpAndKeepsNumbers) {
  JobTable t = TableWith({"/s1", "/s2", "/s3", "/s4"});
  t.SetCell(kColProcessed, 3, "A");
  t.SetCell(kColError, 4, "E");
  t.DeleteRow(2);
  EXPECT_EQ(t.RowCount(), 5);
  EXPECT_EQ(RowCells(t, 1), (std::vector<std::string>{"1", "M", "", "", "/s1", "/s1.dxf"}));
  EXPECT_EQ(RowCells(t, 2), (std::vector<std::string>{"2", "M", "A", "", "/s3", "/s3.dxf"}));
  EXPECT_EQ(RowCells(t, 3), (std::vector<std::string>{"3", "M", "", "E", "/s4", "/s4.dxf"}));
  EXPECT_EQ(RowCells(t, 4), kEmptyRow);
}

TEST(JobTable, DeleteOnlyRowLeavesEmptyTable) {
  JobTable t = TableWith({"/s1"});
  t.DeleteRow(1);
  EXPECT_EQ(t.RowCount(), 2);
  EXPECT_EQ(RowCells(t, 1), kEmptyRow);
}

TEST(JobTable, DeleteLastJobRow) {
  JobTable t = TableWith({"/s1", "/s2"});
  t.DeleteRow(2);
  EXPECT_EQ(t.RowCount(), 3);
  EXPECT_EQ(RowCells(t, 1)[kColSource], "/s1");
  EXPECT_EQ(RowCells(t, 2), kEmptyRow);
}

TEST(JobTable, ClearKeepsHeaderAndEmptiesEverythingElse) {
  JobTable t = TableWith({"/s1", "/s2"});
  t.WriteHeaderRow();
  t.Clear();
  EXPECT_EQ(t.RowCount(), 2);
  EXPECT_EQ(RowCells(t, 0)[kColMarked], "Markiert");
  EXPECT_EQ(RowCells(t, 1), kEmptyRow);
  // A cleared table grows again from row 1.
  t.AddJob("/s3", ToDxf);
  EXPECT_EQ(RowCells(t, 1), (std::vector<std::string>{"1", "M", "", "", "/s3", "/s3.dxf"}));
}

TEST(JobTable, AppendRowTakesCellsAsGiven) {
  JobTable t;
  t.AppendRow("", "A", "E", "/s1", "/elsewhere/t1.dxf");
  EXPECT_EQ(RowCells(t, 1),
            (std::vector<std::string>{"1", "", "A", "E", "/s1", "/elsewhere/t1.dxf"}));
  EXPECT_EQ(RowCells(t, 2), kEmptyRow);
}

TEST(JobTable, IsJobRowExcludesHeaderAndTrailingRow) {
  const JobTable t = TableWith({"/s1", "/s2"});
  EXPECT_FALSE(t.IsJobRow(0));
  EXPECT_TRUE(t.IsJobRow(1));
  EXPECT_TRUE(t.IsJobRow(2));
  EXPECT_FALSE(t.IsJobRow(3));
  EXPECT_FALSE(t.IsJobRow(-1));
}

}  // namespace
}  // namespace korvane
