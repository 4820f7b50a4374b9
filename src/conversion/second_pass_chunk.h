#pragma once

#include <atomic>

#include "chunk_bytes.h"
#include "command_output.h"
#include "extents.h"
#include "fmc_command.h"
#include "fmc_reader.h"
#include "layer_table.h"
#include "platform/text_lines.h"
#include "result_code.h"
#include "stretch_extents.h"
#include "unit_recorder.h"

namespace korvane {

class TextWriter;

// A stretch of the second pass converted apart from the rest: the lines from one block start
// up to the next chunk's, the record as the whole pass has it where the chunk begins, and what
// converting the lines gave.
struct SecondPassChunk {
  // The chunk's bytes as the file has them: whole lines, CR bytes included; split in place
  // into lines when the chunk is converted.
  ChunkBytes source;
  TextLines lines;
  FmcCommand record;
  UnitRecorder units;
  StretchExtents extents;
  // The stop request was seen at a block; the units up to that block's are all there.
  bool stopped = false;

  // Empties the chunk for the next one; its buffers keep their room.
  void Clear();
};

// The second pass over a stretch of lines, the one block loop of that pass: converts every
// block from command on, each entity unit written to out and its points added to extents;
// unit_written(command) follows every unit, and stop() is asked after each block whether the
// pass ends there (the block is still written). Returns kConverted, kStopped when it ended so,
// or the failure code of the unit whose writes failed (a failure in the block that saw the stop
// wins over it). Ended early, it still reads the block after, without writing it, and block is
// left at the block read last (the debug panes show it).
template <typename UnitWritten, typename Stop>
ResultCode ConvertStretch(const TextLines& lines, FmcCommand& command, LineRange& block,
                          const LayerTable& layers, LayerIndexLookup& lookup, TextWriter& out,
                          Extents& extents, UnitWritten&& unit_written, Stop&& stop) {
  std::int32_t line_index = 0;
  while (ReadNextCommand(lines, line_index, block, command)) {
    const bool stopping = stop();
    ResultCode code = WriteCommandOutput(command, layers, lookup, out, extents);
    if (code == result_code::kConverted) {
      if (WritesUnit(command)) unit_written(command);
      if (stopping) code = result_code::kStopped;
    }
    if (code != result_code::kConverted) {
      ReadNextCommand(lines, line_index, block, command);
      return code;
    }
  }
  return result_code::kConverted;
}

// Converts the chunk's lines from its record as the second pass converts them, each entity
// unit recorded instead of written. Runs on a worker thread.
void ConvertChunk(SecondPassChunk& chunk, const LayerTable& layers,
                  const std::atomic<bool>& stop_requested);

// Writes the converted chunk's units to out and adds its extents: kConverted, the failure code
// of the unit whose writes failed, or kStopped when the chunk saw the stop request.
ResultCode WriteConvertedChunk(const SecondPassChunk& chunk, TextWriter& out, Extents& extents);

}  // namespace korvane
