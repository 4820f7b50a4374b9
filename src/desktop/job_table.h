#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace korvane {

// Columns of the job table.
enum JobColumn : int {
  kColNumber = 0,
  kColMarked = 1,
  kColProcessed = 2,
  kColError = 3,
  kColSource = 4,
  kColTarget = 5,
};
inline constexpr int kJobColumnCount = 6;

// The job table: 6 columns of text by RowCount rows. Row 0 is the header, rows 1 to
// RowCount-2 are the jobs, and the last row is always present and empty. A view draws it.
class JobTable {
 public:
  using TargetDeriver = std::function<std::string(const std::string& source)>;

  JobTable();

  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Number of job rows (RowCount - 2).
  int JobCount() const { return RowCount() - 2; }
  bool IsJobRow(int row) const { return row > 0 && row < RowCount() - 1; }

  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);

  // Column titles of the header row (column 0 stays empty).
  void WriteHeaderRow();

  // Marks a job row for conversion and clears its status; on the last row it empties the
  // whole row instead.
  void InitRow(int row);
  // Appends a marked job row for the source, with the target from derive_target.
  void AddJob(const std::string& source, const TargetDeriver& derive_target);
  // Appends a job row with the given cells, as a loaded job list does.
  void AppendRow(std::string marked, std::string processed, std::string error, std::string source,
                 std::string target);
  // Removes a job row: the rows below move up in columns 1 to 5 while the numbers stay.
  void DeleteRow(int row);
  // Back to no job rows (the header row is kept).
  void Clear();

 private:
  using Row = std::array<std::string, kJobColumnCount>;
  void SetRowCount(int count);

  std::vector<Row> rows_;
};

// A status cell counts as set only when it holds exactly its letter.
inline bool CellIs(const std::string& cell, const char* letter) { return cell == letter; }

}  // namespace korvane
