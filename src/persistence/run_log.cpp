#include "run_log.h"

#include <memory>

#include "job_list_file.h"
#include "text_file_lines.h"

namespace korvane {

RunLog::RunLog(FileSystem& fs, Clock& clock, std::string log_file_name)
    : fs_(fs), clock_(clock), log_file_name_(std::move(log_file_name)) {}

std::string RunLog::Now() const { return DateTimeText(clock_.Now()); }

void RunLog::StartRunLog(const std::string& program_path) {
  // Removing first means a link in the log's place is replaced, not written through.
  fs_.DeleteFile(log_file_name_);
  IoResult ignored = 0;
  std::unique_ptr<TextWriter> out = fs_.CreateText(log_file_name_, ignored);
  if (!out) return;
  WriteLines(*out, {Now() + " Neustart:"});
  WriteLines(*out, {program_path, "", ""});
  out->Close();
}

void RunLog::KeepOpen() {
  IoResult result = 0;
  kept_open_ = fs_.AppendText(log_file_name_, result);
  if (result != 0) kept_open_.reset();
}

void RunLog::LogJobEntry(int row_number, bool marked, JobStatus status,
                         const std::string& list_file_name, const std::string& status_text) {
  std::unique_ptr<TextWriter> opened;
  TextWriter* out = kept_open_.get();
  if (out == nullptr) {
    IoResult result = 0;
    opened = fs_.AppendText(log_file_name_, result);
    if (!opened || result != 0) return;
    out = opened.get();
  }
  // The row's number, then its mark and conversion as the job list's flags spell them.
  std::string row_line = "Zeile:   " + std::to_string(row_number) + " / ";
  row_line += std::to_string(row_number);
  if (marked) row_line += kMarkedFlag;
  if (IsConverted(status)) row_line += kConvertedFlag;
  WriteLines(*out, {Now()});
  WriteLines(*out, {"Tabelle: " + list_file_name});
  WriteLines(*out, {row_line});
  // The status text ends in a line end itself, so one empty line follows it, and two more here.
  WriteLines(*out, {status_text});
  WriteLines(*out, {"", ""});
  // I/O errors are dropped; a kept-open log only passes the entry on to the file.
  if (opened) {
    opened->Close();
  } else {
    out->TakeIoResult(true);
  }
}

void RunLog::LogListSaved(const std::string& list_file_name, IoResult code) {
  IoResult result = 0;
  std::unique_ptr<TextWriter> out = fs_.AppendText(log_file_name_, result);
  if (!out || result != 0) return;
  WriteLines(*out, {"", "", Now() + "  ####################"});
  WriteLines(*out, {"Tabelle gespeichert unter : ", "   " + list_file_name});
  if (code != 0) {
    WriteLines(*out, {std::to_string(code) + " / dabei ist ein Schreibfehler aufgetreten !!!!"});
  }
  WriteLines(*out, {"", "", ""});
  out->Close();
}

}  // namespace korvane
