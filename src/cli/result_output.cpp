/*
 * Turns job results into text or JSON lines on one stream. PrintJob and PrintWatchedJob both go
 * through PrintJobObject, which applies the quiet rule and then the chosen form; the other
 * printing methods check the form themselves. RunSummary sorts result codes into counters on its
 * own, and PrintSummary writes them out in JSON form only.
 */
#include "result_output.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <ostream>

#include "conversion/result_code.h"

namespace korvane {
namespace {

constexpr const char* kNoMarkedRowsText =
    "Es wurden keine abzuarbeitenden (markierten) Dateien gefunden !\r\n";

// Paths are bytes; JSON wants UTF-8, so a byte that is not becomes U+FFFD instead of failing.
void PrintJsonLine(std::ostream& out, const nlohmann::ordered_json& value) {
  // The indent of -1 keeps the object on one line, and line feeds inside strings are escaped, so
  // readers can split the output at line ends.
  out << value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

}  // namespace

// Each call raises exactly one counter, which lets NotRun subtract all three from planned.
// Counting a job twice could make that unsigned difference wrap.
void RunSummary::Count(ResultCode code) {
  if (code == result_code::kConverted) {
    ++converted;
  } else if (code == result_code::kTargetExists) {
    ++skipped;
  } else {
    ++failed;
  }
}

ResultPrinter::ResultPrinter(std::ostream& out, OutputFormat format, bool quiet, bool with_rows)
    : out_(out), format_(format), quiet_(quiet), with_rows_(with_rows) {}

void ResultPrinter::PrintJob(const PlannedJob& job, const JobResult& result) {
  PrintJobObject(job, result, nullptr, 0);
}

void ResultPrinter::PrintWatchedJob(const PlannedJob& job, const JobResult& result,
                                    const std::string& arrived, double seconds) {
  PrintJobObject(job, result, &arrived, seconds);
  // A watch runs for weeks: each result is out as soon as its job is done.
  out_.flush();
}

void ResultPrinter::PrintJobObject(const PlannedJob& job, const JobResult& result,
                                   const std::string* arrived, double seconds) {
  // Quiet drops conversions and skipped targets in both forms; failures are still printed.
  if (quiet_ && !JobFailed(result.code)) return;
  if (format_ == OutputFormat::Text) {
    out_ << result.status_text;
    return;
  }
  // ordered_json keeps keys in the order they are added, so the optional ones below follow these
  // four.
  nlohmann::ordered_json object = {{"source", job.source},
                                   {"target", job.target},
                                   {"code", result.code},
                                   {"message", ResultMessage(result.code)}};
  if (with_rows_) object["row"] = job.row;
  if (result.source_not_regular) object["reason"] = kNotRegularSourceReason;
  if (arrived) {
    object["arrived"] = *arrived;
    // Rounds to whole milliseconds: 1.23456 becomes 1235 / 1000 = 1.235.
    object["seconds"] = std::round(seconds * 1000) / 1000;
  }
  PrintJsonLine(out_, object);
}

void ResultPrinter::PrintPlanned(const PlannedJob& job) {
  if (format_ == OutputFormat::Text) {
    out_ << job.source << " -> " << job.target << '\n';
    return;
  }
  nlohmann::ordered_json object = {{"source", job.source}, {"target", job.target}};
  if (with_rows_) object["row"] = job.row;
  PrintJsonLine(out_, object);
}

void ResultPrinter::PrintNoMarkedRows() {
  if (format_ == OutputFormat::Text && !quiet_) out_ << kNoMarkedRowsText;
}

void ResultPrinter::PrintSummary(const RunSummary& summary) {
  // Quiet is not looked at here, so a quiet JSON run still gets its summary.
  if (format_ != OutputFormat::Json) return;
  nlohmann::ordered_json counts = {
      {"jobs", summary.planned},           {"converted", summary.converted},
      {"skipped", summary.skipped},        {"failed", summary.failed},
      {"not_run", summary.NotRun()},       {"interrupted", summary.interrupted},
      {"exit_status", summary.exit_status}};
  if (summary.list_saved) counts["list_saved"] = *summary.list_saved;
  if (summary.shard)
    counts["shard"] = {{"index", summary.shard->index}, {"count", summary.shard->count}};
  PrintJsonLine(out_, nlohmann::ordered_json{{"summary", counts}});
}

}  // namespace korvane
