#pragma once

#include <string>
#include <vector>

#include "persistence/job_row.h"

namespace korvane {

// Columns of the job grid: the job's number, its mark, its status in two columns (converted,
// failed), its source and its target.
enum JobColumn : int {
  kColNumber = 0,
  kColMarked = 1,
  kColProcessed = 2,
  kColError = 3,
  kColSource = 4,
  kColTarget = 5,
};
inline constexpr int kJobColumnCount = 6;

// The header text of a grid column; the number column has none.
const char* JobColumnTitle(int column);

// The text of a job's cell as every front end's grid shows it: the number, the letters of the
// job list for the mark and the two status columns, the paths as they are.
std::string JobCellText(const JobRow& job, int number, int column);

// The jobs of the main window, numbered from 1 as the grid shows them. The grid shows one
// empty row below the last job.
class JobTable {
 public:
  int JobCount() const { return static_cast<int>(jobs_.size()); }
  bool IsJob(int number) const { return number >= 1 && number <= JobCount(); }
  const JobRow& Job(int number) const { return jobs_.at(static_cast<std::size_t>(number - 1)); }
  JobRow& Job(int number) { return jobs_.at(static_cast<std::size_t>(number - 1)); }
  const std::vector<JobRow>& Jobs() const { return jobs_; }

  // Appends a marked job.
  void AddJob(std::string source, std::string target);
  // Appends a job as it is, as a loaded job list does.
  void Append(JobRow job);
  // Removes a job; the jobs below move up and take the numbers of their new places.
  void Delete(int number);
  // Back to no jobs.
  void Clear() { jobs_.clear(); }

 private:
  std::vector<JobRow> jobs_;
};

}  // namespace korvane
