#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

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
  // Room that is read into directly: unlike a string's, it is not zeroed when it grows.
  struct Bytes {
    std::unique_ptr<char[]> room;
    std::size_t capacity = 0;
    std::size_t size = 0;

    // Room for count bytes at the start; what it held is gone.
    char* Make(std::size_t count);
    char* data() const { return room.get(); }
  };

  // The chunk's bytes as the file has them: whole lines, CR bytes included; split in place
  // into lines when the chunk is converted.
  Bytes source;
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
