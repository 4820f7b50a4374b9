#include "second_pass_chunk.h"

#include <cstdint>
#include <utility>

#include "command_output.h"
#include "fmc_reader.h"
#include "platform/text_lines.h"

namespace korvane {

void SecondPassChunk::Clear() {
  source.size = 0;
  lines.clear();
  record = FmcCommand{};
  units.Clear();
  extents = StretchExtents{};
  stopped = false;
}

void ConvertChunk(SecondPassChunk& chunk, const LayerTable& layers,
                  const std::atomic<bool>& stop_requested) {
  // DXF text is about one and a half times its FMC source, more in some stretches: room for
  // twice the source spares most chunks a copy of their text into grown room. Room never
  // written costs no memory.
  chunk.units.Reserve(2 * chunk.source.size);
  TextLines& lines = chunk.lines;
  lines.AssignBorrowedContent(chunk.source.data(), chunk.source.size);
  LayerIndexLookup lookup(layers);
  LineRange block;
  const auto unit_written = [&chunk](const FmcCommand& command) {
    chunk.units.EndUnit(UnitFailureCode(command));
    if (!chunk.extents.touched) {
      ExtendByUnit(command, chunk.extents.first_element);
      chunk.extents.touched = true;
    }
  };
  // The recorder never fails: the pass goes on to the end or to a stop.
  chunk.stopped = ConvertStretch(lines, chunk.record, block, layers, lookup, chunk.units,
                                 chunk.extents.continued, unit_written, [&stop_requested] {
                                   return stop_requested.load(std::memory_order_relaxed);
                                 }) == result_code::kStopped;
}

// A write failure in the block that saw the stop request replaces the stop, as in the inline
// pipeline.
ResultCode WriteConvertedChunk(const SecondPassChunk& chunk, TextWriter& out, Extents& extents) {
  const ResultCode code = WriteRecordedUnits(out, chunk.units);
  if (code != result_code::kConverted) return code;
  AddStretchExtents(extents, chunk.extents);
  return chunk.stopped ? result_code::kStopped : result_code::kConverted;
}

}  // namespace korvane
