#pragma once

#include <atomic>

#include "chunk_bytes.h"
#include "extents.h"
#include "fmc_command.h"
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

// Converts the chunk's lines from its record as the second pass converts them, each entity
// unit recorded instead of written. Runs on a worker thread.
void ConvertChunk(SecondPassChunk& chunk, const LayerTable& layers,
                  const std::atomic<bool>& stop_requested);

// Writes the converted chunk's units to out and adds its extents: kConverted, the failure code
// of the unit whose writes failed, or kStopped when the chunk saw the stop request.
ResultCode WriteConvertedChunk(const SecondPassChunk& chunk, TextWriter& out, Extents& extents);

}  // namespace korvane
