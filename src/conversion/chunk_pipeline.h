#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "extents.h"
#include "fmc_command.h"
#include "layer_table.h"
#include "result_code.h"
#include "stretch_extents.h"
#include "unit_recorder.h"

namespace korvane {

class TextWriter;

// A stretch of the second pass converted apart from the rest: the lines from one block start
// up to the next chunk's, the record as the whole pass has it where the chunk begins, and what
// converting the lines gave.
struct Chunk {
  // The chunk's lines, each followed by a LF.
  std::string source;
  FmcCommand record;
  UnitRecorder units;
  StretchExtents extents;
  // The stop request was seen at a block; the units up to that block's are all there.
  bool stopped = false;
};

// Converts the chunk's lines from its record as the second pass converts them, each entity
// unit recorded instead of written.
void ConvertChunk(Chunk& chunk, const LayerTable& layers, const std::atomic<bool>& stop_requested);

// Converts the chunks of one second pass side by side on worker threads and writes their
// units to the target in the order they were handed over, so that the target gets the bytes
// and write calls, and the job the result, of the pass converting them one after the other.
class ChunkPipeline {
 public:
  ChunkPipeline(unsigned threads, const LayerTable& layers, const std::atomic<bool>& stop_requested,
                TextWriter& out, Extents& extents);
  ChunkPipeline(const ChunkPipeline&) = delete;
  ChunkPipeline& operator=(const ChunkPipeline&) = delete;
  ~ChunkPipeline();

  // Hands over the next chunk, writing the ones before it that are converted; waits while
  // enough chunks are on their way. False once the pass cannot go on: a unit's writes failed
  // or a chunk saw the stop request; the chunk is then dropped.
  bool Submit(std::unique_ptr<Chunk> chunk);
  // Writes the chunks handed over, up to the first whose writes failed or that stopped, and
  // returns the pass's result: kConverted, that unit's failure code, or kStopped.
  ResultCode Finish();

 private:
  struct Entry {
    std::unique_ptr<Chunk> chunk;
    bool converted = false;
  };

  void Work();
  // Writes the converted chunks at the front of the order; the lock is let go while writing.
  void WriteConvertedChunks(std::unique_lock<std::mutex>& lock);
  ResultCode WriteChunk(const Chunk& chunk);

  const LayerTable& layers_;
  const std::atomic<bool>& stop_requested_;
  TextWriter& out_;
  Extents& extents_;
  const std::size_t most_on_their_way_;

  std::mutex mutex_;
  std::condition_variable work_to_do_;
  std::condition_variable chunk_converted_;
  // Chunks handed over and not written yet, in order; workers take them from next_to_convert_.
  std::deque<Entry> on_their_way_;
  std::size_t next_to_convert_ = 0;
  bool closing_ = false;
  ResultCode result_ = result_code::kConverted;
  // Set once the result is settled: the workers then pass over the chunks left.
  std::atomic<bool> abandoned_{false};
  std::vector<std::thread> workers_;
};

}  // namespace korvane
