/*
 * Checks the text of a finished DXF document without knowing the drawing. The head is checked at
 * fixed byte offsets, while the other checks split the text into lines and walk them as pairs of
 * group code and value. Each check stops at its first fault and returns it as text, so an empty
 * result means that the check passed.
 */
#include "support/dxf_checks.h"

#include <string_view>
#include <vector>

#include "conversion/dxf_header_slots.h"

namespace korvane::testing {
namespace {

// The lines of the document; false when a line is not ended by CR LF.
bool SplitLines(const std::string& dxf, std::vector<std::string_view>& lines) {
  std::string_view rest(dxf);
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) return false;
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 2);
  }
  return true;
}

// Accepts leading blanks and then digits only: "  0" gives 0 and " 10" gives 10, while a blank
// line, "-1" or "10 " is refused.
bool ParseGroupCode(std::string_view line, int& code) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i == line.size()) return false;
  code = 0;
  for (; i < line.size(); ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    code = code * 10 + (line[i] - '0');
  }
  return true;
}

// Group codes 10 to 59 carry coordinates, radii, bulges and other reals.
bool IsRealGroup(int code) { return code >= 10 && code <= 59; }

// Decimal number text: optional blanks, an optional minus, digits with an optional fraction
// and an optional exponent. Values beyond a double's range are allowed (the extents are kept
// at extended precision); spellings of infinity or not-a-number are not.
bool IsNumberText(std::string_view text) {
  std::size_t i = 0;
  // Moves the shared position over a run of digits and demands at least one, which is why "1.",
  // ".5" and "2E" are all refused.
  auto digits = [&] {
    const std::size_t begin = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > begin;
  };
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && text[i] == '-') ++i;
  if (!digits()) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  // Anything left over, even a trailing blank, makes the text no number.
  return i == text.size();
}

}  // namespace

std::string HeaderSlotFault(const std::string& dxf) {
  using dxf_head::kSlotWidth;
  for (const dxf_head::HeaderSlot& header_slot : dxf_head::kHeaderSlots) {
    const std::size_t slot = header_slot.offset;
    // Covers the slot and its CR LF, so the accesses below stay inside the text.
    if (dxf.size() < slot + kSlotWidth + 2) return "document shorter than its head";
    if (dxf.compare(slot + kSlotWidth, 2, "\r\n") != 0) {
      return "header slot at " + std::to_string(slot) +
             " is not ten bytes: " + dxf.substr(slot, 20);
    }
    // Tested ahead of the number check, so an unfilled slot is reported as such.
    if (dxf.compare(slot, kSlotWidth, dxf_head::kSlotPlaceholder) == 0) {
      return "header slot at " + std::to_string(slot) + " still holds its placeholder";
    }
    if (!IsNumberText(std::string_view(dxf).substr(slot, kSlotWidth))) {
      return "header slot at " + std::to_string(slot) +
             " holds no number: " + dxf.substr(slot, kSlotWidth);
    }
  }
  return {};
}

std::string StructureFault(const std::string& dxf) {
  std::vector<std::string_view> lines;
  if (!SplitLines(dxf, lines)) return "a line without CR LF";
  // With an even count, even indexes are group codes and odd ones are values.
  if (lines.size() % 2 != 0) return "odd number of lines";
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    int code = 0;
    if (!ParseGroupCode(lines[i], code)) {
      return "line " + std::to_string(i + 1) +
             " is no group code: " + std::string(lines[i].substr(0, 40));
    }
  }
  if (lines.size() < 2 || lines[lines.size() - 1] != "EOF") return "no end-of-file record";
  return {};
}

std::string NumberFault(const std::string& dxf) {
  std::vector<std::string_view> lines;
  if (!SplitLines(dxf, lines)) return "a line without CR LF";
  // Stops before an unpaired last line, so this check also works on a document with a broken
  // structure. Lines that are no group code are passed over here.
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    int code = 0;
    if (ParseGroupCode(lines[i], code) && IsRealGroup(code) && !IsNumberText(lines[i + 1])) {
      return "group " + std::to_string(code) + " holds " + std::string(lines[i + 1].substr(0, 40));
    }
  }
  return {};
}

// A later check runs only while no fault is known.
std::string DocumentFault(const std::string& dxf) {
  std::string fault = HeaderSlotFault(dxf);
  if (fault.empty()) fault = StructureFault(dxf);
  if (fault.empty()) fault = NumberFault(dxf);
  return fault;
}

int CountEntities(const std::string& dxf, const std::string& type) {
  // The line ends and the group code are part of the marker, so "  2\r\nLAYER\r\n" does not count
  // as a LAYER, nor does a longer name.
  const std::string marker = "  0\r\n" + type + "\r\n";
  int count = 0;
  for (std::size_t at = dxf.find(marker); at != std::string::npos; at = dxf.find(marker, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace korvane::testing
