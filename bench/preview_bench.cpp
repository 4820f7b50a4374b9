// The DXF preview on a large drawing: opening a file of 100,000 entities and repainting it at
// full view. Runs with the offscreen Qt platform unless another one is set.
//
//   preview_bench [--benchmark_repetitions=N ...]
//
// The drawing is Korvane's own conversion of a seeded FMC drawing (bench/make_fmc's
// generator), written to a temporary folder once.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "conversion/conversion_engine.h"
#include "drawing/dxf_preview_reader.h"
#include "fmc_generator.h"
#include "platform/file_system.h"
#include "preview/drawing_canvas.h"
#include "preview/preview_window.h"
#include "render/drawing_painter.h"

namespace korvane {
namespace {

// 12.3 MB of the generator's FMC give a little over 100,000 entities.
constexpr std::size_t kFmcSize = 12'300'000;
constexpr int kEntitiesWanted = 100'000;
// A large window's drawing area.
constexpr int kViewWidth = 1600;
constexpr int kViewHeight = 1000;

class LargeDrawing {
 public:
  LargeDrawing() {
    char pattern[] = "/tmp/korvane-preview-bench-XXXXXX";
    folder_ = mkdtemp(pattern) != nullptr ? pattern : "";
    if (folder_.empty()) return;
    auto fs = MakeNativeFileSystem();
    const std::string source = folder_ + "/large.fmc";
    IoResult result = 0;
    auto writer = fs->CreateText(source, result);
    if (writer == nullptr) return;
    writer->Write(bench::MakeFmcDrawing(11, kFmcSize));
    if (writer->Close() != 0) return;
    ConversionEngine engine(*fs);
    const std::string target = folder_ + "/large.dxf";
    if (engine.ConvertFile({source, target}).code == 0) dxf_ = target;
  }
  ~LargeDrawing() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  const std::string& Dxf() const { return dxf_; }

 private:
  std::string folder_;
  std::string dxf_;
};

const LargeDrawing& Drawing() {
  static const LargeDrawing drawing;
  return drawing;
}

bool CheckDrawing(benchmark::State& state, const PreviewReadResult& read) {
  if (Drawing().Dxf().empty() || read.status != PreviewReadStatus::Ok) {
    state.SkipWithError("the large drawing could not be written or read");
    return false;
  }
  if (read.drawing.entity_count < kEntitiesWanted) {
    state.SkipWithError("the large drawing has fewer entities than wanted");
    return false;
  }
  return true;
}

// Reading the file through dxflib into the preview's pen groups.
void BM_OpenDrawing(benchmark::State& state) {
  PreviewReadResult read;
  for (auto _ : state) {
    read = ReadPreviewDrawing(Drawing().Dxf());
    benchmark::DoNotOptimize(read.drawing.groups.data());
  }
  if (!CheckDrawing(state, read)) return;
  state.counters["entities"] = read.drawing.entity_count;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(Drawing().Dxf()));
}
BENCHMARK(BM_OpenDrawing)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// What the user waits for: the preview window reads the file, fills its layer list, fits the
// drawing and paints it once.
void BM_OpenWindowToFirstFrame(benchmark::State& state) {
  PreviewWindow window;
  window.resize(kViewWidth + 200, kViewHeight + 60);
  QImage frame;
  for (auto _ : state) {
    window.Open(Drawing().Dxf());
    frame = window.Canvas()->grab().toImage();
    benchmark::DoNotOptimize(frame.constBits());
  }
  if (Drawing().Dxf().empty() || !window.Canvas()->Message().isEmpty()) {
    state.SkipWithError("the large drawing could not be shown");
  }
}
BENCHMARK(BM_OpenWindowToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// One repaint of the whole drawing, fitted to the view, as a paint event does it.
void BM_RepaintFullView(benchmark::State& state) {
  const PreviewReadResult read = ReadPreviewDrawing(Drawing().Dxf());
  if (!CheckDrawing(state, read)) return;
  ViewTransform view;
  view.FitTo(read.drawing.extents, kViewWidth, kViewHeight);
  const std::vector<bool> visible(read.drawing.layers.size(), true);
  const PreviewColours colours;
  DrawingPainter painter;
  // The format the window system's backing store paints into.
  QImage image(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&image);
    p.fillRect(image.rect(), colours.background);
    painter.Paint(p, read.drawing, view, visible, colours);
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["entities"] = read.drawing.entity_count;
}
BENCHMARK(BM_RepaintFullView)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
