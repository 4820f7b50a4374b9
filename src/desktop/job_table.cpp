/*
 * Keeps jobs in grid order, so a job's number is simply its vector position plus one.
 */
#include "job_table.h"

#include <array>
#include <utility>

namespace korvane {

const char* JobColumnTitle(int column) {
  static constexpr std::array<const char*, kJobColumnCount> kTitles = {
      "", "Markiert", "Abgearbeitet", "Fehler", "Quelldatei", "Zieldatei"};
  // The range check comes before the cast, so a negative column yields the empty title instead of
  // a huge index.
  return column >= 0 && column < kJobColumnCount ? kTitles[static_cast<std::size_t>(column)] : "";
}

void JobTable::AddJob(std::string source, std::string target) {
  jobs_.push_back({true, JobStatus::Open, std::move(source), std::move(target)});
}

void JobTable::Append(JobRow job) { jobs_.push_back(std::move(job)); }

// A number without a job, such as the empty last row, is ignored here, while Job() throws.
void JobTable::Delete(int number) {
  if (!IsJob(number)) return;
  jobs_.erase(jobs_.begin() + (number - 1));
}

}  // namespace korvane
