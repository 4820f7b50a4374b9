#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "result_code.h"

namespace korvane {

// A TextWriter that keeps a stretch of entity units in memory, to be written to the target
// later by WriteRecordedUnits, byte for byte and call for call as the units' writers would have
// written them there. It lends room like a file's writer and never fails; EndUnit keeps with
// each unit's end the code its writer would report if the unit's bytes failed in the file.
class UnitRecorder final : public TextWriter {
 public:
  struct Unit {
    std::size_t end = 0;  // offset after the unit's last byte
    ResultCode failure_code = result_code::kConverted;
  };

  explicit UnitRecorder(std::size_t expected_bytes = 0);

  void Write(std::string_view bytes) override;
  void WriteJoined(std::string_view first, std::string_view second) override;
  IoResult TakeIoResult(bool /*flush*/) override { return 0; }
  IoResult Close() override { return 0; }

  // Forgets every unit and keeps the room.
  void Clear() {
    room_ = buffer_.get();
    units_.clear();
  }
  // Makes room for about this many more bytes at once.
  void Reserve(std::size_t bytes) { MakeRoom(bytes); }
  // Ends the unit written since the last one; failure_code is what its writer returns when
  // the unit's writes fail.
  void EndUnit(ResultCode failure_code);
  std::string_view Bytes() const { return std::string_view(buffer_.get(), Size()); }
  const std::vector<Unit>& Units() const { return units_; }

 private:
  std::size_t Size() const { return static_cast<std::size_t>(room_ - buffer_.get()); }
  // Makes room for at least more bytes, and for a good many short lines after them.
  void MakeRoom(std::size_t more);

  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::vector<Unit> units_;
};

// Writes the recorded units to out in order, as their writers would have: each unit that
// fits the room out lends is copied there (many at once), the others go line by line through
// the DXF line writer, and out's pending result is taken after each of those, as the writers
// do. Returns kConverted, or the failure code of the unit whose writes failed; no unit after
// it is written.
ResultCode WriteRecordedUnits(TextWriter& out, const UnitRecorder& units);

}  // namespace korvane
