#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chunk_bytes.h"
#include "fmc_command.h"
#include "fmc_reader.h"
#include "layer_table.h"
#include "platform/text_lines.h"

namespace korvane {

// The texts that blocks gave the record's carried-over fields (SkimmedValues' slots; none
// where no block gave one), kept apart from the source lines.
using GivenTexts = std::array<std::optional<std::string>, SkimmedValues::kSlotCount>;

// A point where the second pass may begin a chunk: where its bytes begin in the text, at a line
// that begins a block (or comes before the first), and the texts the blocks before it gave.
struct ChunkStart {
  std::uint64_t first_byte = 0;
  GivenTexts texts_before;
};

// A layer block as a chunk skimmed it from a record of its own: its name, and the colour that
// the chunk's own blocks had given the record up to it.
struct SkimmedLayerBlock {
  std::string name;
  bool colour_given = false;  // an FCOL line came before it in the chunk, or in it
  std::int32_t colour = 0;
  bool has_colour = false;  // one of those lines held a valid number
};

// A stretch of the first pass skimmed apart from the rest, from an empty record.
struct FirstPassChunk {
  std::uint64_t first_byte = 0;
  // The chunk's bytes as the file has them: whole lines, CR bytes included; split in place
  // into lines when the chunk is skimmed; the source stream hands them over in their buffer.
  ChunkBytes source;
  TextLines lines;
  std::vector<SkimmedLayerBlock> layer_blocks;
  GivenTexts texts;
  bool has_radius = false;
  bool has_colour = false;
  bool stopped = false;  // the stop request was seen at a block

  // Empties the chunk for the next one; its buffers keep their room.
  void Clear();
};

// The first pass over a stretch of lines, the one block loop of that pass: skims every block
// from command and skimmed on, hands each layer block to layer_block(command, skimmed), and
// asks stop() after each block whether the pass ends there (the block is still handled).
// Returns false when it ended so; the block after that one is still read then, not handled,
// and block is left at the block read last (the debug panes show it).
template <typename LayerBlock, typename Stop>
bool SkimStretch(const TextLines& lines, FmcCommand& command, SkimmedValues& skimmed,
                 LineRange& block, LayerBlock&& layer_block, Stop&& stop) {
  std::int32_t line_index = 0;
  while (SkimNextCommand(lines, line_index, block, command, skimmed)) {
    const bool stopping = stop();
    if (command.Code == fmc_code::kLayer) layer_block(command, skimmed);
    if (stopping) {
      SkimNextCommand(lines, line_index, block, command, skimmed);
      return false;
    }
  }
  return true;
}

// Skims the chunk's lines from an empty record, noting its layer blocks instead of registering
// them. Runs on a worker thread.
void SkimChunk(FirstPassChunk& chunk, const std::atomic<bool>& stop_requested);

// Puts the skimmed chunks together in order as the first pass over the whole text: registers
// their layers with the colours the record would have held, and notes where each chunk began.
class FirstPassJoin {
 public:
  explicit FirstPassJoin(LayerTable& layers) : layers_(layers) {}

  // False when the chunk saw the stop request.
  bool Add(const FirstPassChunk& chunk);
  // The record the first pass leaves for the second: its carried-over fields as the whole
  // text set them.
  FmcCommand Record() const;
  std::vector<ChunkStart> TakeChunkStarts() { return std::move(starts_); }

 private:
  LayerTable& layers_;
  GivenTexts texts_;
  std::int32_t colour_ = 0;
  bool has_colour_ = false;
  bool has_radius_ = false;
  std::vector<ChunkStart> starts_;
};

// The record where a chunk begins in a pass that goes on from pass_start: every field a block
// before the chunk gave holds that block's value.
FmcCommand RecordAt(const GivenTexts& texts_before, const FmcCommand& pass_start);

}  // namespace korvane
