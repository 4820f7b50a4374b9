#pragma once

#include <string>
#include <vector>

#include "persistence/job_row.h"
#include "platform/file_system.h"

namespace korvane {

// The letters of a row's flags line: its mark, its conversion and its failure. The run log's
// row line and the job grid show the same letters.
inline constexpr char kMarkedFlag = 'M';
inline constexpr char kConvertedFlag = 'A';
inline constexpr char kFailedFlag = 'E';

// Result codes of LoadJobList.
inline constexpr int kJobListOk = 0;
inline constexpr int kJobListOpenFailed = 10;
inline constexpr int kJobListReadFailed = 20;
inline constexpr int kJobListHeadNotBracketed = 30;
inline constexpr int kJobListHeadWithoutBracket = 31;
inline constexpr int kJobListPathMissing = 40;

// What the open and save dialogs of job lists show and append.
inline constexpr const char* kJobListDialogFilter = "KRV-Dateien (*.krv) |*.krv";
inline constexpr const char* kJobListDefaultExtension = "krv";

// The exact bytes of a job list file: per row "[n]", the flags, the source and the target
// line, then the end marker "[E]" and an empty line; every line ends in CR LF. The paths are
// stored as platform/stored_text.h says (code page 1252 on Windows).
std::string FormatJobList(const std::vector<JobRow>& rows);

// Writes the file; the old file is replaced only after the new content was written
// completely, so a failure leaves it intact (a missing old file is no error). Returns 0 or
// the I/O error.
IoResult SaveJobList(FileSystem& fs, const std::string& path, const std::vector<JobRow>& rows);

// Reads a job list into rows (replacing their content) and returns one of the codes above.
// Reading stops at the end marker, at the end of the file or at the first error; the rows of
// the blocks read before an error are kept. LF alone is accepted as a line end.
int LoadJobList(FileSystem& fs, const std::string& path, std::vector<JobRow>& rows);

// The five-line message for a failed load.
std::string JobListLoadErrorText(const std::string& path, int code);
// The message for a failed save.
std::string JobListSaveErrorText(IoResult code);

}  // namespace korvane
