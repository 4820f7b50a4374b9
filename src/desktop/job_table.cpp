/*
 * Turns jobs into grid cell texts and edits the job vector, in which job n sits at index n - 1, so
 * removing one renumbers those below it.
 */
#include "job_table.h"

#include <array>
#include <utility>

#include "persistence/job_list_file.h"

namespace korvane {

const char* JobColumnTitle(int column) {
  static constexpr std::array<const char*, kJobColumnCount> kTitles = {
      "", "Markiert", "Abgearbeitet", "Fehler", "Quelldatei", "Zieldatei"};
  // A column outside 0..5 gets an empty title instead of reading past the array.
  return column >= 0 && column < kJobColumnCount ? kTitles[static_cast<std::size_t>(column)] : "";
}

namespace {

std::string Flag(bool set, char letter) { return set ? std::string(1, letter) : std::string(); }

}  // namespace

std::string JobCellText(const JobRow& job, int number, int column) {
  switch (column) {
    case kColNumber:
      return std::to_string(number);
    case kColMarked:
      return Flag(job.marked, kMarkedFlag);
    case kColProcessed:
      return Flag(IsConverted(job.status), kConvertedFlag);
    case kColError:
      return Flag(IsFailed(job.status), kFailedFlag);
    case kColSource:
      return job.source;
    case kColTarget:
      return job.target;
    default:
      return {};
  }
}

void JobTable::AddJob(std::string source, std::string target) {
  jobs_.push_back({true, JobStatus::Open, std::move(source), std::move(target)});
}

void JobTable::Append(JobRow job) { jobs_.push_back(std::move(job)); }

void JobTable::Delete(int number) {
  // Number 0 and the empty row below the last job are ignored; with 3 jobs, deleting 2 erases
  // index 1 and job 3 becomes job 2.
  if (!IsJob(number)) return;
  jobs_.erase(jobs_.begin() + (number - 1));
}

}  // namespace korvane
