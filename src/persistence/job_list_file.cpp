#include "job_list_file.h"

#include <string_view>

#include "platform/stored_text.h"
#include "platform/text_lines.h"
#include "text_file_lines.h"

namespace korvane {

namespace {

constexpr std::string_view kEndMarker = "[E]";
// Hands out the lines of the file one after the other. Past the last line it gives empty
// lines, as a file that ends early reads; after a failed read it reports the failure instead.
class LineSource {
 public:
  LineSource(const TextLines& lines, bool read_failed) : lines_(lines), read_failed_(read_failed) {}

  bool AtEnd() const { return next_ >= lines_.size() && !read_failed_; }

  bool Read(std::string_view& line) {
    if (next_ < lines_.size()) {
      line = lines_[next_++];
      return true;
    }
    line = {};
    return !read_failed_;
  }

 private:
  const TextLines& lines_;
  bool read_failed_;
  std::size_t next_ = 0;
};

int CheckBlock(std::string_view head, std::string_view source, std::string_view target) {
  if (head.find(']') == std::string_view::npos) return kJobListHeadWithoutBracket;
  if (head.front() != '[') return kJobListHeadNotBracketed;
  if (source.empty() || target.empty()) return kJobListPathMissing;
  return kJobListOk;
}

// The letters are matched case-sensitively anywhere in the flags line; other characters are
// ignored.
bool HasFlag(std::string_view flags, char letter) {
  return flags.find(letter) != std::string_view::npos;
}

std::string FlagsLine(const JobRow& row) {
  std::string flags;
  if (row.marked) flags += kMarkedFlag;
  if (IsConverted(row.status)) flags += kConvertedFlag;
  if (IsFailed(row.status)) flags += kFailedFlag;
  return flags;
}

}  // namespace

std::string FormatJobList(const std::vector<JobRow>& rows) {
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const JobRow& row = rows[i];
    AppendLine(out, "[" + std::to_string(i + 1) + "]");
    AppendLine(out, FlagsLine(row));
    AppendLine(out, StoredTextFromProgramText(row.source));
    AppendLine(out, StoredTextFromProgramText(row.target));
  }
  AppendLine(out, kEndMarker);
  AppendLine(out, "");
  return out;
}

IoResult SaveJobList(FileSystem& fs, const std::string& path, const std::vector<JobRow>& rows) {
  return fs.ReplaceFileContent(path, FormatJobList(rows));
}

int LoadJobList(FileSystem& fs, const std::string& path, std::vector<JobRow>& rows) {
  rows.clear();
  TextLines lines;
  const ReadStatus status = fs.ReadTextLines(path, lines);
  // A failed close after a complete read loses nothing.
  if (status == ReadStatus::OpenFailed || status == ReadStatus::NotRegularFile)
    return kJobListOpenFailed;
  LineSource source(lines, status == ReadStatus::ReadFailed);

  // A file may end without the end marker.
  while (!source.AtEnd()) {
    std::string_view head, flags, source_path, target_path;
    bool read_ok = source.Read(head);
    if (head != kEndMarker) {
      read_ok = source.Read(flags) && read_ok;
      read_ok = source.Read(source_path) && read_ok;
      read_ok = source.Read(target_path) && read_ok;
    }
    if (!read_ok) return kJobListReadFailed;
    if (head == kEndMarker) break;
    if (const int code = CheckBlock(head, source_path, target_path); code != kJobListOk)
      return code;
    rows.push_back({HasFlag(flags, kMarkedFlag),
                    MakeJobStatus(HasFlag(flags, kConvertedFlag), HasFlag(flags, kFailedFlag)),
                    ProgramTextFromStoredText(source_path),
                    ProgramTextFromStoredText(target_path)});
  }
  return kJobListOk;
}

std::string JobListLoadErrorText(const std::string& path, int code) {
  return "Beim lesen der Datei\r\n\r\n" + path + "\r\n\r\nist ein Fehler aufgetreten (" +
         std::to_string(code) + ") !";
}

std::string JobListSaveErrorText(IoResult code) {
  return std::to_string(code) + " / Beim Speichern der Tabelle ist ein Fehler aufgetreten !";
}

}  // namespace korvane
