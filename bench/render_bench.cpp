// Pictures of drawings: a drawing of 100,000 entities made into a 1024-pixel PNG and into an
// A3 PDF, and the thumbnail of a typical 50 KB FMC file as a file manager asks for it (read,
// converted in memory, drawn, written as PNG). Runs with the offscreen Qt platform.
//
//   render_bench [--benchmark_repetitions=N ...]
//
// The drawings come from bench/make_fmc's generator, converted by Korvane, written to a
// temporary folder once.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <filesystem>
#include <string>

#include "drawing/drawing_source.h"
#include "drawing/dxf_preview_reader.h"
#include "drawing/layer_selection.h"
#include "fmc_generator.h"
#include "platform/file_system.h"
#include "render_cli/render_command.h"
#include "render_cli/render_job.h"

namespace korvane {
namespace {

// 12.3 MB of the generator's FMC give a little over 100,000 entities.
constexpr std::size_t kLargeFmcSize = 12'300'000;
constexpr int kEntitiesWanted = 100'000;
constexpr std::size_t kTypicalFmcSize = 50'000;

class Drawings {
 public:
  Drawings() {
    char pattern[] = "/tmp/korvane-render-bench-XXXXXX";
    folder_ = mkdtemp(pattern) != nullptr ? pattern : "";
    if (folder_.empty()) return;
    Write(folder_ + "/large.fmc", bench::MakeFmcDrawing(11, kLargeFmcSize));
    Write(folder_ + "/typical.fmc", bench::MakeFmcDrawing(7, kTypicalFmcSize));
    large_ = LoadDrawingSource(folder_ + "/large.fmc");
  }
  ~Drawings() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  const std::string& Folder() const { return folder_; }
  const DrawingSource& Large() const { return large_; }

 private:
  static void Write(const std::string& path, const std::string& bytes) {
    IoResult result = 0;
    auto writer = MakeNativeFileSystem()->CreateText(path, result);
    if (writer == nullptr) return;
    writer->Write(bytes);
    writer->Close();
  }

  std::string folder_;
  DrawingSource large_;
};

const Drawings& Shared() {
  static const Drawings drawings;
  return drawings;
}

void LargePicture(benchmark::State& state, PictureFormat format) {
  const DrawingSource& large = Shared().Large();
  if (!large.ok || large.drawing.entity_count < kEntitiesWanted) {
    state.SkipWithError("the large drawing could not be made");
    return;
  }
  PictureOptions options;
  options.size = 1024;
  options.paper = Paper::A3;
  options.look = format == PictureFormat::Pdf ? DrawingLook::Light : DrawingLook::Dark;
  const std::vector<bool> visible = VisibleLayers(large.drawing, {});
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string picture = RenderPicture(large.drawing, visible, format, options);
    bytes = picture.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["entities"] = large.drawing.entity_count;
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_LargeDrawingToPng(benchmark::State& state) { LargePicture(state, PictureFormat::Png); }
BENCHMARK(BM_LargeDrawingToPng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LargeDrawingToPdf(benchmark::State& state) { LargePicture(state, PictureFormat::Pdf); }
BENCHMARK(BM_LargeDrawingToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole job of one thumbnail, from the FMC file to the PNG file.
void BM_ThumbnailOfTypicalFmc(benchmark::State& state) {
  const std::string folder = Shared().Folder();
  const auto fs = MakeNativeFileSystem();
  RenderSettings settings;
  settings.picture.size = 256;
  settings.picture.look = DrawingLook::Light;
  settings.overwrite = true;
  RenderOptions thumbnail;
  thumbnail.thumbnail = true;
  settings.limits = LimitsFor(thumbnail);
  const RenderJob job{folder + "/typical.fmc", folder + "/typical.png"};
  for (auto _ : state) {
    if (RunRenderJob(*fs, job, settings).status != RenderStatus::Rendered) {
      state.SkipWithError("the thumbnail could not be made");
      return;
    }
  }
}
BENCHMARK(BM_ThumbnailOfTypicalFmc)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace korvane

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
