// Micro-benchmarks of the conversion engine's hot paths, on a generated drawing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "conversion/arc_output.h"
#include "conversion/conversion_engine.h"
#include "conversion/fmc_numbers.h"
#include "conversion/fmc_reader.h"
#include "conversion/number_buffer.h"
#include "fmc_generator.h"
#include "platform/text_lines.h"
#include "support/memory_file_system.h"

namespace korvane {
namespace {

// Times the stages of turning FMC text into DXF, first one by one and then as a whole job in
// memory. The inputs are built once on first use and shared by the benchmarks: the generated text
// gives the split lines, and the lines give the list of number strings. Each benchmark fetches or
// prepares its input outside the timed part, loops over the benchmark state, and then reports
// bytes, items or blocks so that runs can be compared.
constexpr std::size_t kDrawingSize = 4'000'000;

const std::string& Drawing() {
  // The fixed seed gives the same bytes in each run, so timings of different builds measure the
  // same work. The generator stops after the block that reaches the size, so the text can be
  // slightly longer than requested.
  static const std::string drawing = bench::MakeFmcDrawing(7, kDrawingSize);
  return drawing;
}

const TextLines& DrawingLines() {
  static const TextLines lines = [] {
    TextLines result;
    result.AssignFileContent(Drawing());
    return result;
  }();
  return lines;
}

// Every real value of the drawing, as the reader hands it to the parser.
const std::vector<std::string>& DrawingValues() {
  static const std::vector<std::string> values = [] {
    std::vector<std::string> result;
    const TextLines& lines = DrawingLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string_view line = lines[i];
      const std::size_t equals = line.find('=');
      // Section headings such as [NCAD400] have no equals sign and hold no value.
      if (equals == std::string_view::npos) continue;
      const std::string_view key = line.substr(0, equals);
      // These keys hold names or a colour number, not reals. A line such as SPX=12.5 passes: the
      // sign is at index 3, the key is SPX and 12.5 is kept.
      if (key == "LAYER" || key == "NAME" || key == "FCOL") continue;
      result.emplace_back(line.substr(equals + 1));
    }
    return result;
  }();
  return values;
}

void BM_SplitLines(benchmark::State& state) {
  TextLines lines;
  for (auto _ : state) {
    // The copy stands for the read buffer that the file system hands over.
    state.PauseTiming();
    // The move below uses up the string, so each iteration needs a fresh copy, made while the
    // clock is stopped.
    std::string content = Drawing();
    state.ResumeTiming();
    lines.AssignFileContent(std::move(content));
    benchmark::DoNotOptimize(lines.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Drawing().size()));
}
BENCHMARK(BM_SplitLines)->Unit(benchmark::kMillisecond);

// Reads every block of the drawing per iteration with read_all, which returns how many it
// found, and reports bytes and blocks per second.
template <typename ReadAllBlocks>
void TimeBlockReading(benchmark::State& state, ReadAllBlocks&& read_all) {
  // Fetched before the loop, so that building the shared lines on first use is not timed.
  const TextLines& lines = DrawingLines();
  std::int64_t blocks = 0;
  for (auto _ : state) blocks += read_all(lines);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Drawing().size()));
  // The count runs over all iterations and kIsRate divides it by the elapsed time: 10 iterations
  // of 50,000 blocks in 2 s show as 250,000 blocks/s.
  state.counters["blocks/s"] =
      benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
}

void BM_ReadNextCommand(benchmark::State& state) {
  TimeBlockReading(state, [](const TextLines& lines) {
    FmcCommand command;
    LineRange command_lines;
    // Starts at 0 in every call, so each iteration reads the drawing from the top.
    std::int32_t line_index = 0;
    std::int64_t blocks = 0;
    while (ReadNextCommand(lines, line_index, command_lines, command)) ++blocks;
    benchmark::DoNotOptimize(command);
    return blocks;
  });
}
BENCHMARK(BM_ReadNextCommand)->Unit(benchmark::kMillisecond);

// The first pass's reading: the same blocks, coordinates noted instead of converted.
void BM_SkimNextCommand(benchmark::State& state) {
  TimeBlockReading(state, [](const TextLines& lines) {
    FmcCommand command;
    SkimmedValues skimmed;
    LineRange command_lines;
    std::int32_t line_index = 0;
    std::int64_t blocks = 0;
    while (SkimNextCommand(lines, line_index, command_lines, command, skimmed)) ++blocks;
    // Runs once per pass, after the loop, so the result is dominated by skimming and not by
    // settling each block.
    SettleSkimmedValues(skimmed, command);
    benchmark::DoNotOptimize(command);
    return blocks;
  });
}
BENCHMARK(BM_SkimNextCommand)->Unit(benchmark::kMillisecond);

void BM_ParseFmcReal(benchmark::State& state) {
  const std::vector<std::string>& values = DrawingValues();
  for (auto _ : state) {
    for (const std::string& value : values) benchmark::DoNotOptimize(ParseFmcReal(value));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_ParseFmcReal);

// Coordinates as they come from the drawing (short decimals), and bulges (full 17 digits).
void BM_FormatNumberCoordinates(benchmark::State& state) {
  std::vector<double> numbers;
  for (const std::string& value : DrawingValues()) numbers.push_back(ParseFmcReal(value).value);
  NumberBuffer buffer;
  for (auto _ : state) {
    for (double x : numbers) benchmark::DoNotOptimize(buffer.Format(x));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers.size()));
}
BENCHMARK(BM_FormatNumberCoordinates);

void BM_FormatNumberBulges(benchmark::State& state) {
  // Uniform scales a 53-bit random integer, so these numbers rarely have a short decimal form.
  bench::Random random(11);
  std::vector<double> numbers;
  for (int i = 0; i < 100000; ++i) numbers.push_back(random.Uniform(0, 40));
  NumberBuffer buffer;
  for (auto _ : state) {
    for (double x : numbers) benchmark::DoNotOptimize(buffer.Format(x));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers.size()));
}
BENCHMARK(BM_FormatNumberBulges);

void BM_ArcBulge(benchmark::State& state) {
  bench::Random random(13);
  std::vector<double> points;
  for (int i = 0; i < 6 * 10000; ++i) points.push_back(random.Uniform(-1000, 1000));
  for (auto _ : state) {
    // Each call takes six neighbouring values; the length is a multiple of six, so i + 5 stays in
    // range.
    for (std::size_t i = 0; i < points.size(); i += 6) {
      benchmark::DoNotOptimize(ArcBulge(points[i], points[i + 1], points[i + 2], points[i + 3],
                                        points[i + 4], points[i + 5]));
    }
  }
  // 60,000 values divided by 6 count as 10,000 calls per iteration.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.size() / 6));
}
BENCHMARK(BM_ArcBulge);

// One whole job in memory: read, both passes, the DXF text and the patch.
void BM_ConvertInMemory(benchmark::State& state) {
  MemoryFileSystem fs;
  fs.files["/in/drawing.fmc"] = Drawing();
  ConversionEngine engine(fs);
  engine.GeneratorComment = "Generator: benchmark";
  const ConversionRequest request{"/in/drawing.fmc", "/out/drawing.dxf"};
  std::size_t dxf_size = 0;
  for (auto _ : state) {
    const ResultCode code = engine.ConvertFile(request).code;
    if (code != 0) {
      // SkipWithError only marks the run as failed and does not leave the loop, hence the break.
      state.SkipWithError(("conversion failed with " + std::to_string(code)).c_str());
      break;
    }
    dxf_size = fs.files["/out/drawing.dxf"].size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Drawing().size()));
  // A counter without flags is shown as it is, here the document size after the last iteration,
  // not a rate.
  state.counters["dxf_bytes"] = static_cast<double>(dxf_size);
}
BENCHMARK(BM_ConvertInMemory)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane

BENCHMARK_MAIN();
