// Arbitrary bytes as a job list file: loading gives one of the reader's codes, and a list that
// loads is written and read back unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "persistence/job_list_file.h"
#include "support/memory_file_system.h"

namespace {

using korvane::JobRow;

constexpr const char* kListFile = "/listen/auftrag.krv";
constexpr const char* kCopyFile = "/listen/kopie.krv";

bool IsLoadCode(int code) {
  return code == korvane::kJobListOk || code == korvane::kJobListReadFailed ||
         code == korvane::kJobListHeadNotBracketed || code == korvane::kJobListHeadWithoutBracket ||
         code == korvane::kJobListPathMissing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvane::MemoryFileSystem fs;
  fs.files[kListFile] = std::string(reinterpret_cast<const char*>(data), size);

  std::vector<JobRow> rows;
  const int code = korvane::LoadJobList(fs, kListFile, rows);
  FUZZ_CHECK(IsLoadCode(code));
  // Four lines per row at least; CR bytes are dropped, so a line needs its LF or the file end.
  FUZZ_CHECK(rows.size() <= size / 4 + 1);
  for (const JobRow& row : rows) FUZZ_CHECK(!row.source.empty() && !row.target.empty());
  if (code != korvane::kJobListOk) return 0;

  FUZZ_CHECK(korvane::SaveJobList(fs, kCopyFile, rows) == 0);
  std::vector<JobRow> again;
  FUZZ_CHECK(korvane::LoadJobList(fs, kCopyFile, again) == korvane::kJobListOk);
  FUZZ_CHECK(rows == again);
  FUZZ_CHECK(fs.files[kCopyFile] == korvane::FormatJobList(again));
  return 0;
}
