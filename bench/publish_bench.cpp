// What it costs on this machine's file system to put a target in place only once it is
// complete, against writing it in place: per file, create, write, close, patch, (publish,)
// delete. The delete keeps the folder at one size; it costs the same in every variant, so the
// differences between the variants are the price of the pending file and of --sync.
//
//   publish_bench [--benchmark_filter=...]      (the folder: $TMPDIR or /tmp)

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/file_system.h"

namespace korvane {
namespace {

// About the document of a small part: 8 KB in lines of DXF length.
constexpr int kLines = 1000;

class Folder {
 public:
  Folder() {
    const char* tmp = std::getenv("TMPDIR");
    path_ =
        std::string(tmp ? tmp : "/tmp") + "/korvane-publish-bench-" + std::to_string(::getpid());
    std::filesystem::create_directories(path_);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::string File(std::int64_t i) const { return path_ + "/teil" + std::to_string(i) + ".dxf"; }

 private:
  std::string path_;
};

void WriteDocument(TextWriter& out) {
  for (int i = 0; i < kLines; ++i) out.Write(" 10\r\n");
  out.TakeIoResult(true);
}

bool Patch(std::unique_ptr<ByteFile> bytes) {
  return bytes && bytes->WriteAt(3, "patched") == 0 && bytes->Close() == 0;
}

// The way the conversion job wrote its target before: straight under its name.
void BM_WriteInPlace(benchmark::State& state) {
  Folder folder;
  const auto fs = MakeNativeFileSystem();
  std::int64_t i = 0;
  for (auto _ : state) {
    const std::string path = folder.File(i++);
    IoResult result = 0;
    auto out = fs->CreateText(path, result);
    WriteDocument(*out);
    bool ok = out->Close() == 0 && Patch(fs->OpenBytesForUpdate(path, result));
    ok = fs->DeleteFile(path) && ok;
    if (!ok) state.SkipWithError("write failed");
  }
}

// A pending file, unnamed where the file system allows (arg 1) or hidden (arg 0), published
// with or without sync (arg 1 of the second pair).
void BM_WritePending(benchmark::State& state) {
  Folder folder;
  const auto fs = MakeNativeFileSystem({.unnamed_pending_files = state.range(0) == 1});
  const bool sync = state.range(1) == 1;
  std::int64_t i = 0;
  for (auto _ : state) {
    const std::string path = folder.File(i++);
    IoResult result = 0;
    auto pending = fs->CreatePendingFile(path, result);
    WriteDocument(pending->Text());
    bool ok = pending->Text().Close() == 0 && Patch(pending->OpenBytes(result)) &&
              pending->Publish(sync) == 0;
    pending.reset();
    ok = fs->DeleteFile(path) && ok;
    if (!ok) state.SkipWithError("write failed");
  }
}

BENCHMARK(BM_WriteInPlace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WritePending)
    ->ArgNames({"unnamed", "sync"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvane

BENCHMARK_MAIN();
