#include "unit_recorder.h"

#include <algorithm>
#include <cstring>

#include "dxf_line_writer.h"

namespace korvane {
namespace {

// Left free after every write that goes past the room, so that the short lines after it are
// copied in place again.
constexpr std::size_t kLeastRoom = 4096;

// The unit's lines, each handed to the line writer as its writer handed it over: the text
// without its line end.
void WriteUnitLineByLine(DxfLineWriter& lines, std::string_view unit) {
  const std::size_t end_size = DxfLineWriter::kLineEnd.size();
  while (!unit.empty()) {
    // Line texts hold no LF: every LF in a unit ends a line, and its last byte is one.
    const std::size_t lf = unit.find('\n');
    const std::size_t line_size = lf == std::string_view::npos ? unit.size() : lf + 1;
    if (line_size < end_size) break;
    lines.Text(unit.substr(0, line_size - end_size));
    unit.remove_prefix(line_size);
  }
}

}  // namespace

UnitRecorder::UnitRecorder(std::size_t expected_bytes) { MakeRoom(expected_bytes); }

void UnitRecorder::Write(std::string_view bytes) {
  MakeRoom(bytes.size());
  std::memcpy(room_, bytes.data(), bytes.size());
  room_ += bytes.size();
}

void UnitRecorder::WriteJoined(std::string_view first, std::string_view second) {
  Write(first);
  Write(second);
}

void UnitRecorder::EndUnit(ResultCode failure_code) { units_.push_back({Size(), failure_code}); }

void UnitRecorder::MakeRoom(std::size_t more) {
  const std::size_t size = Size();
  if (capacity_ - size >= more + kLeastRoom) return;
  const std::size_t capacity = std::max(2 * capacity_, size + more + kLeastRoom);
  std::unique_ptr<char[]> grown(new char[capacity]);
  if (size > 0) std::memcpy(grown.get(), buffer_.get(), size);
  buffer_ = std::move(grown);
  capacity_ = capacity;
  room_ = buffer_.get() + size;
  room_end_ = buffer_.get() + capacity;
}

ResultCode WriteRecordedUnits(TextWriter& out, const UnitRecorder& units) {
  const std::string_view bytes = units.Bytes();
  const std::vector<UnitRecorder::Unit>& list = units.Units();
  std::size_t done = 0;  // bytes written
  for (std::size_t next = 0; next < list.size();) {
    // Units that fit the lent room: their writers would have put every line there, and copies
    // into the room cannot fail.
    std::size_t fitting = next;
    while (fitting < list.size() && list[fitting].end - done <= out.FreeRoom()) ++fitting;
    if (fitting > next) {
      const std::size_t end = list[fitting - 1].end;
      std::memcpy(out.Room(), bytes.data() + done, end - done);
      out.CommitRoom(out.Room() + (end - done));
      done = end;
      // Each unit's writer took the pending result once.
      for (; next < fitting; ++next) {
        if (out.TakeIoResult() != 0) return list[next].failure_code;
      }
      continue;
    }
    const UnitRecorder::Unit& unit = list[next];
    DxfLineWriter lines(out);
    WriteUnitLineByLine(lines, bytes.substr(done, unit.end - done));
    if (lines.TakeIoResult() != 0) return unit.failure_code;
    done = unit.end;
    ++next;
  }
  return result_code::kConverted;
}

}  // namespace korvane
