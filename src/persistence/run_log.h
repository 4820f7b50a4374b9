#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "persistence/job_row.h"
#include "platform/date_time.h"
#include "platform/file_system.h"

namespace korvane {

// The plain-text trace of one program run: a start entry, one entry per job the batch run
// handled and one per save of the job list. Every entry opens the file, writes and closes it
// again, unless the log was kept open for a batch run. No failure is ever reported; entries
// made while the file does not exist are lost.
class RunLog {
 public:
  RunLog(FileSystem& fs, Clock& clock, std::string log_file_name);

  // Begins the log afresh with the start entry.
  void StartRunLog(const std::string& program_path);
  // The entry for one handled job row (numbered from 1), written after its mark and status
  // were updated.
  void LogJobEntry(int row_number, bool marked, JobStatus status, const std::string& list_file_name,
                   const std::string& status_text);
  // The entry for one save attempt of the job list; code is the save's result, 0 for success.
  void LogListSaved(const std::string& list_file_name, IoResult code);

  // Keeps the log open for appending from here until this object ends, so that a batch of
  // thousands of jobs does not open and close it for every entry; each job entry still reaches
  // the file as soon as it is made. When the log cannot be opened now, each entry tries on its
  // own as before.
  void KeepOpen();

  const std::string& FileName() const { return log_file_name_; }

 private:
  std::string Now() const;

  FileSystem& fs_;
  Clock& clock_;
  std::string log_file_name_;
  std::unique_ptr<TextWriter> kept_open_;
};

}  // namespace korvane
