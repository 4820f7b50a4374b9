#include "chunk_pipeline.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "command_output.h"
#include "fmc_reader.h"
#include "platform/text_lines.h"
#include "text_collector.h"

namespace korvane {

namespace rc = result_code;

void ConvertChunk(Chunk& chunk, const LayerTable& layers, const std::atomic<bool>& stop_requested) {
  // DXF text is about one and a half times its FMC source.
  chunk.units.Reserve(2 * chunk.source.size());
  TextLines lines;
  lines.AssignFileContent(std::move(chunk.source));
  chunk.source = std::string();
  LayerIndexLookup lookup(layers);
  FmcCommand& command = chunk.record;
  std::int32_t line_index = 0;
  LineRange command_lines;
  while (ReadNextCommand(lines, line_index, command_lines, command)) {
    if (stop_requested) chunk.stopped = true;
    const ResultCode code =
        WriteCommandOutput(command, layers, lookup, chunk.units, chunk.extents.continued);
    if (WritesUnit(command)) {
      chunk.units.EndUnit(code);
      if (!chunk.extents.touched) {
        // The first element's extents from empty, which only writing it again gives.
        TextCollector unused;
        WriteCommandOutput(command, layers, lookup, unused, chunk.extents.first_element);
        chunk.extents.touched = true;
      }
    }
    if (chunk.stopped) break;
  }
}

ChunkPipeline::ChunkPipeline(unsigned threads, const LayerTable& layers,
                             const std::atomic<bool>& stop_requested, TextWriter& out,
                             Extents& extents)
    : layers_(layers),
      stop_requested_(stop_requested),
      out_(out),
      extents_(extents),
      // Enough to keep every worker busy while the oldest chunk is written; few enough to keep
      // memory bounded whatever the source's size.
      most_on_their_way_(2 * std::max(threads, 1u) + 1) {
  for (unsigned t = 0; t < std::max(threads, 1u); ++t) workers_.emplace_back([this] { Work(); });
}

ChunkPipeline::~ChunkPipeline() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    abandoned_ = true;
  }
  work_to_do_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool ChunkPipeline::Submit(std::unique_ptr<Chunk> chunk) {
  std::unique_lock lock(mutex_);
  for (;;) {
    WriteConvertedChunks(lock);
    if (result_ != rc::kConverted || on_their_way_.size() < most_on_their_way_) break;
    chunk_converted_.wait(lock);
  }
  if (result_ != rc::kConverted) return false;
  on_their_way_.push_back(Entry{std::move(chunk), false});
  lock.unlock();
  work_to_do_.notify_one();
  return true;
}

ResultCode ChunkPipeline::Finish() {
  std::unique_lock lock(mutex_);
  for (;;) {
    WriteConvertedChunks(lock);
    if (result_ != rc::kConverted || on_their_way_.empty()) break;
    chunk_converted_.wait(lock);
  }
  abandoned_ = true;
  return result_;
}

void ChunkPipeline::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_to_do_.wait(lock, [this] { return closing_ || next_to_convert_ < on_their_way_.size(); });
    if (next_to_convert_ >= on_their_way_.size()) return;
    // Entries stay where they are while others are added or written.
    Entry& entry = on_their_way_[next_to_convert_++];
    lock.unlock();
    if (!abandoned_) ConvertChunk(*entry.chunk, layers_, stop_requested_);
    lock.lock();
    entry.converted = true;
    chunk_converted_.notify_one();
  }
}

void ChunkPipeline::WriteConvertedChunks(std::unique_lock<std::mutex>& lock) {
  while (result_ == rc::kConverted && !on_their_way_.empty() && on_their_way_.front().converted) {
    std::unique_ptr<Chunk> chunk = std::move(on_their_way_.front().chunk);
    on_their_way_.pop_front();
    --next_to_convert_;
    lock.unlock();
    const ResultCode code = WriteChunk(*chunk);
    chunk.reset();
    lock.lock();
    if (code != rc::kConverted) {
      result_ = code;
      abandoned_ = true;
    }
  }
}

// A write failure in the block that saw the stop request replaces the stop, as in the
// sequential pass.
ResultCode ChunkPipeline::WriteChunk(const Chunk& chunk) {
  const ResultCode code = WriteRecordedUnits(out_, chunk.units);
  if (code != rc::kConverted) return code;
  AddStretchExtents(extents_, chunk.extents);
  return chunk.stopped ? rc::kStopped : rc::kConverted;
}

}  // namespace korvane
