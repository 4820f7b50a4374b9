// Arbitrary bytes as an FMC source: the command reader on its own, then whole conversions in
// memory, once with a sound file system and once with one write failing part-way.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/conversion_engine.h"
#include "conversion/fmc_reader.h"
#include "dxf_checks.h"
#include "fuzz_check.h"
#include "platform/memory_file_system.h"
#include "platform/text_lines.h"

namespace {

using korvane::ConversionEngine;
using korvane::MemoryFileSystem;

constexpr const char* kSource = "/quelle/teil.fmc";
constexpr const char* kTarget = "/ziel/unter/teil.dxf";

// The reader walks every block once, moves forward only, and stops for good at the end.
void CheckReader(const korvane::TextLines& lines) {
  korvane::TFmcBefehl command;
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

// A finished document: the head with every slot filled in place with number text, pairs of
// group code and value lines, number text in every real value, the end of the file last.
void CheckFinishedDocument(const std::string& dxf) {
  const std::string fault = korvane::testing::DocumentFault(dxf);
  if (!fault.empty()) std::fprintf(stderr, "%s\n", fault.c_str());
  FUZZ_CHECK(fault.empty());
}

bool IsWriteFailureCode(std::int32_t code) {
  return code == 62 || code == 66 || (code >= 80 && code <= 86);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);

  korvane::TextLines lines;
  lines.AssignFileContent(content);
  CheckReader(lines);

  MemoryFileSystem fs;
  fs.files[kSource] = content;
  ConversionEngine engine(fs);
  engine.SourceFileName = kSource;
  engine.TargetFileName = kTarget;
  engine.GeneratorComment = "fuzz";
  engine.ConvertFile();

  if (lines.size() < 3) {
    FUZZ_CHECK(engine.Fehlerstatus == 55);
    FUZZ_CHECK(fs.files.count(kTarget) == 0);
    return 0;
  }
  FUZZ_CHECK(engine.Fehlerstatus == 0);
  FUZZ_CHECK(engine.SourceLines.size() == lines.size());
  FUZZ_CHECK(fs.files.count(kTarget) == 1);
  CheckFinishedDocument(fs.files[kTarget]);
  FUZZ_CHECK(!engine.StatusText().empty());

  // The same input again, with one of its writes failing: the unit's code, and no target.
  const int writes = fs.write_count();
  FUZZ_CHECK(writes > 0);
  fs.ResetCounters();
  fs.faults.fail_write_number = 1 + static_cast<int>(std::hash<std::string>{}(content) % writes);
  engine.ConvertFile();
  FUZZ_CHECK(IsWriteFailureCode(engine.Fehlerstatus));
  FUZZ_CHECK(fs.files.count(kTarget) == 0);
  FUZZ_CHECK(fs.files.at(kSource) == content);
  return 0;
}
