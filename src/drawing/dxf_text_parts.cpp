#include "dxf_text_parts.h"

#include <cstring>

namespace korvane {
namespace {

// The reader takes a line in a buffer of this many bytes, the line end included, and NUL ends
// what it sees of a line; longer lines or NUL bytes would shift its pairs against ours.
constexpr std::size_t kReaderLine = 1023;

// One line of the text: [begin, end) without the line end, next the start of the line after.
struct Line {
  std::string_view text;
  std::size_t next = 0;
  bool readable = true;
};

Line LineAt(std::string_view text, std::size_t at) {
  const void* found = std::memchr(text.data() + at, '\n', text.size() - at);
  const std::size_t end =
      found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                       : text.size();
  Line line;
  line.text = text.substr(at, end - at);
  line.next = found != nullptr ? end + 1 : end;
  line.readable = line.next - at <= kReaderLine &&
                  std::memchr(line.text.data(), '\0', line.text.size()) == nullptr;
  return line;
}

// A group code line as the reader strips it: blanks and tabs on both sides, CR at the end.
std::string_view StrippedCode(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

// A value line keeps its blanks; only the line end goes.
std::string_view StrippedValue(std::string_view line) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Digits without a leading zero: the one spelling of each number.
bool IsPlainNumber(std::string_view code) {
  if (code.empty() || (code.size() > 1 && code.front() == '0')) return false;
  for (char c : code) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::optional<DxfTextParts> CutDxfText(std::string_view text, int parts) {
  DxfTextParts result;
  // Entity starts where a cut may go, from the ENTITIES section's opening to its end.
  std::vector<std::size_t> starts;
  bool in_entities = false;
  std::string_view previous_code, previous_value;
  for (std::size_t at = 0; at < text.size();) {
    const Line code_line = LineAt(text, at);
    if (!code_line.readable || code_line.next >= text.size()) return std::nullopt;
    const Line value_line = LineAt(text, code_line.next);
    if (!value_line.readable) return std::nullopt;
    const std::string_view code = StrippedCode(code_line.text);
    const std::string_view value = StrippedValue(value_line.text);
    if (!IsPlainNumber(code)) return std::nullopt;
    if (!in_entities) {
      if (code == "2" && value == "ENTITIES" && previous_code == "0" &&
          previous_value == "SECTION") {
        in_entities = true;
        result.head_end = value_line.next;
      }
    } else if (code == "0") {
      if (value == "ENDSEC") {
        result.entities_end = at;
        break;
      }
      if (value != "VERTEX" && value != "SEQEND" && at > result.head_end) starts.push_back(at);
    }
    previous_code = code;
    previous_value = value;
    at = value_line.next;
  }
  if (!in_entities || result.entities_end == 0 || starts.empty() || parts < 2) return std::nullopt;
  const std::size_t length = result.entities_end - result.head_end;
  auto candidate = starts.begin();
  for (int part = 1; part < parts; ++part) {
    const std::size_t wanted =
        result.head_end + length * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
    while (candidate != starts.end() && *candidate < wanted) ++candidate;
    if (candidate == starts.end()) break;
    if (result.cuts.empty() || *candidate > result.cuts.back()) result.cuts.push_back(*candidate);
  }
  if (result.cuts.empty()) return std::nullopt;
  return result;
}

}  // namespace korvane
