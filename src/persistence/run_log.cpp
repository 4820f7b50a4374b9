#include "run_log.h"

#include <memory>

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
  out->WriteLine(Now() + " Neustart:");
  out->WriteLine(program_path + "\r\n\r\n");
  out->Close();
}

void RunLog::KeepOpen() {
  IoResult result = 0;
  kept_open_ = fs_.AppendText(log_file_name_, result);
  if (result != 0) kept_open_.reset();
}

void RunLog::LogJobEntry(int position, std::string_view row_number_cell, std::string_view marked,
                         std::string_view processed, const std::string& list_file_name,
                         const std::string& status_text) {
  std::unique_ptr<TextWriter> opened;
  TextWriter* out = kept_open_.get();
  if (out == nullptr) {
    IoResult result = 0;
    opened = fs_.AppendText(log_file_name_, result);
    if (!opened || result != 0) return;
    out = opened.get();
  }
  std::string row_line = "Zeile:   " + std::to_string(position) + " / ";
  row_line.append(row_number_cell).append(marked).append(processed);
  out->WriteLine(Now());
  out->WriteLine("Tabelle: " + list_file_name);
  out->WriteLine(row_line);
  // The status text ends in CR LF itself, so one empty line follows it, and two more here.
  out->WriteLine(status_text);
  out->WriteLine("\r\n");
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
  out->WriteLine("\r\n\r\n" + Now() + "  ####################");
  out->WriteLine("Tabelle gespeichert unter : \r\n   " + list_file_name);
  if (code != 0) out->WriteLine(std::to_string(code) + " / dabei ist ein Schreibfehler aufgetreten !!!!");
  out->WriteLine("\r\n\r\n");
  out->Close();
}

}  // namespace korvane
