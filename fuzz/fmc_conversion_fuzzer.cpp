// Arbitrary bytes as an FMC source: the command reader on its own, then whole conversions in
// memory, once with a sound file system and once with one write failing part-way, each through
// the inline pipeline (windows converted in place on the job's thread) and the threaded one
// (windows as chunks on worker threads, recorded and written in order).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "conversion/conversion_engine.h"
#include "conversion/fmc_reader.h"
#include "conversion/layer_table.h"
#include "fuzz_check.h"
#include "platform/text_lines.h"
#include "support/dxf_checks.h"
#include "support/memory_file_system.h"

namespace {

using korvane::ConversionEngine;
using korvane::MemoryFileSystem;

constexpr const char* kSource = "/quelle/teil.fmc";
constexpr const char* kTarget = "/ziel/unter/teil.dxf";

// The reader walks every block once, moves forward only, and stops for good at the end.
void CheckReader(const korvane::TextLines& lines) {
  korvane::FmcCommand command;
  korvane::LineRange block;
  std::int32_t index = 0;
  std::size_t lines_in_blocks = 0;
  while (korvane::ReadNextCommand(lines, index, block, command)) {
    FUZZ_CHECK(!block.empty());
    FUZZ_CHECK(block[0].front() == '[');
    FUZZ_CHECK(static_cast<std::size_t>(index) == block.first + block.count);
    lines_in_blocks += block.count;
    FUZZ_CHECK(lines_in_blocks <= lines.size());
  }
  FUZZ_CHECK(static_cast<std::size_t>(index) == lines.size());
  FUZZ_CHECK(command.Code == 0 && block.empty());
  FUZZ_CHECK(!korvane::ReadNextCommand(lines, index, block, command));
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The first pass skims the blocks; it must see the same blocks and layers as a full read and,
// once settled, leave the record exactly as the full read leaves it for the second pass.
void CheckSkimMatchesFullRead(const korvane::TextLines& lines) {
  korvane::FmcCommand full;
  korvane::FmcCommand skim;
  korvane::SkimmedValues skimmed;
  korvane::LayerTable full_layers;
  korvane::LayerTable skim_layers;
  korvane::InitLayerTable(full_layers);
  korvane::InitLayerTable(skim_layers);
  korvane::LineRange full_block;
  korvane::LineRange skim_block;
  std::int32_t full_index = 0;
  std::int32_t skim_index = 0;
  for (;;) {
    const bool full_found = korvane::ReadNextCommand(lines, full_index, full_block, full);
    const bool skim_found = korvane::SkimNextCommand(lines, skim_index, skim_block, skim, skimmed);
    FUZZ_CHECK(full_found == skim_found && full_index == skim_index);
    FUZZ_CHECK(full_block.first == skim_block.first && full_block.count == skim_block.count);
    FUZZ_CHECK(full.Code == skim.Code);
    if (!full_found) break;
    if (full.Code == korvane::fmc_code::kLayer) {
      korvane::RegisterLayer(full_layers, full);
      korvane::RegisterLayer(skim_layers, skim);
    }
  }
  korvane::SettleSkimmedValues(skimmed, skim);
  FUZZ_CHECK(SameBits(full.StartX, skim.StartX) && SameBits(full.StartY, skim.StartY));
  FUZZ_CHECK(SameBits(full.EndX, skim.EndX) && SameBits(full.EndY, skim.EndY));
  FUZZ_CHECK(SameBits(full.CentreX, skim.CentreX) && SameBits(full.CentreY, skim.CentreY));
  FUZZ_CHECK(SameBits(full.Radius, skim.Radius) && full.HasRadius == skim.HasRadius);
  FUZZ_CHECK(full.Colour == skim.Colour && full.HasColour == skim.HasColour);
  FUZZ_CHECK(full.Layer == skim.Layer && full.Name == skim.Name);
  for (int slot = 0; slot < korvane::kLayerSlots; ++slot) {
    FUZZ_CHECK(full_layers.Layers[slot].Name == skim_layers.Layers[slot].Name);
    FUZZ_CHECK(full_layers.Layers[slot].FmcColour == skim_layers.Layers[slot].FmcColour);
  }
}

// A finished document: the head with every slot filled in place with number text, pairs of
// group code and value lines, number text in every real value, the end of the file last.
void CheckFinishedDocument(const std::string& dxf) {
  const std::string fault = korvane::testing::DocumentFault(dxf);
  if (!fault.empty()) std::fprintf(stderr, "%s\n", fault.c_str());
  FUZZ_CHECK(fault.empty());
}

// The codes of the units that write the document; the patch and the close come after them.
bool IsWriteFailureCode(korvane::ResultCode code) {
  namespace rc = korvane::result_code;
  return code == rc::kHeadWriteFailed || code == rc::kEndWriteFailed ||
         (code >= rc::kLineWriteFailed && code <= rc::kLayerEntryWriteFailed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);

  korvane::TextLines lines;
  lines.AssignFileContent(content);
  CheckReader(lines);
  CheckSkimMatchesFullRead(lines);

  MemoryFileSystem fs;
  fs.files[kSource] = content;
  ConversionEngine engine(fs);
  engine.GeneratorComment = "fuzz";
  const korvane::ConversionRequest request{kSource, kTarget};
  korvane::ConversionResult result = engine.ConvertFile(request);

  if (lines.size() < 3) {
    FUZZ_CHECK(result.code == 55);
    FUZZ_CHECK(fs.files.count(kTarget) == 0);
    return 0;
  }
  FUZZ_CHECK(result.code == 0);
  FUZZ_CHECK(result.source_line_count == lines.size());
  FUZZ_CHECK(fs.files.count(kTarget) == 1);
  CheckFinishedDocument(fs.files[kTarget]);
  FUZZ_CHECK(!korvane::StatusText(request, result).empty());

  // The inline pipeline through a buffer of a few bytes, the source in many windows: the same
  // document, written in the same write operations.
  const std::string whole_read = fs.files[kTarget];
  const std::string last_line = result.last_source_line;
  const int whole_read_writes = fs.write_count();
  const std::size_t hash = std::hash<std::string>{}(content);
  const std::size_t small_buffer = 1 + hash % 24;
  fs.ResetCounters();
  engine.SourceBufferBytes = small_buffer;
  result = engine.ConvertFile(request);
  FUZZ_CHECK(result.code == 0);
  FUZZ_CHECK(fs.files[kTarget] == whole_read);
  FUZZ_CHECK(result.last_source_line == last_line);
  FUZZ_CHECK(result.source_line_count == lines.size());
  FUZZ_CHECK(fs.write_count() == whole_read_writes);

  // The threaded pipeline, its windows (the chunks) a few bytes long, on two workers: the same
  // document, written in the same write operations, and the same lines read.
  auto pipeline = [&engine, hash, small_buffer](bool threaded) {
    engine.ConversionThreads = threaded ? 2 : 1;
    engine.ChunkedFromBytes = 0;
    engine.ChunkBytes = 1 + hash / 7 % 48;
    engine.SourceBufferBytes = threaded ? 1 + hash / 11 % 64 : small_buffer;
  };
  pipeline(true);
  fs.ResetCounters();
  result = engine.ConvertFile(request);
  FUZZ_CHECK(result.code == 0);
  FUZZ_CHECK(fs.files[kTarget] == whole_read);
  FUZZ_CHECK(fs.write_count() == whole_read_writes);
  FUZZ_CHECK(result.last_source_line == last_line);
  FUZZ_CHECK(result.source_line_count == lines.size());

  // The same input again, with one of its writes failing: the unit's code, and no target; the
  // threaded pipeline reports the same unit's code.
  pipeline(false);
  const int writes = fs.write_count();
  FUZZ_CHECK(writes > 0);
  fs.ResetCounters();
  fs.faults.fail_write_number = 1 + static_cast<int>(hash % writes);
  result = engine.ConvertFile(request);
  const korvane::ResultCode inline_failure = result.code;
  FUZZ_CHECK(IsWriteFailureCode(inline_failure));
  FUZZ_CHECK(fs.files.count(kTarget) == 0);
  FUZZ_CHECK(fs.files.at(kSource) == content);
  pipeline(true);
  fs.ResetCounters();
  result = engine.ConvertFile(request);
  FUZZ_CHECK(result.code == inline_failure);
  FUZZ_CHECK(fs.files.count(kTarget) == 0);
  return 0;
}
