#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "extents.h"
#include "first_pass_chunk.h"
#include "fmc_command.h"
#include "fmc_reader.h"
#include "layer_table.h"
#include "platform/text_lines.h"
#include "result_code.h"
#include "second_pass_chunk.h"
#include "source_stream.h"
#include "worker_pool.h"

namespace korvane {

class FileSystem;

// One conversion job: which source becomes which target.
struct ConversionRequest {
  std::string source;
  std::string target;
  // Only test whether the target exists (kTargetExists); nothing is read, written or deleted.
  bool check_target_only = false;
};

// What one conversion job ended with.
struct ConversionResult {
  ResultCode code = result_code::kConverted;
  // The source names a FIFO, socket or device, refused unopened (code kSourceOpenFailed).
  bool source_not_regular = false;
  // The lines of the source read (0 when it could not be opened, or only the target was tested).
  std::size_t source_line_count = 0;
  // The line most recently read from a source: by this job, or by an earlier job of the same
  // engine when this one read none (empty when no job has read one yet).
  std::string last_source_line;
  // The job's layer table (empty when the job ended before building it) and drawing extents.
  LayerTable layers;
  Extents extents;
  // Debug mode only: the whole source, and where in it the command block read last lies, for
  // the debug panes.
  TextLines source_lines;
  std::size_t command_first = 0;
  std::size_t command_count = 0;
  LineRange CommandLines() const { return {&source_lines, command_first, command_count}; }
};

// The result text of a finished job.
inline std::string StatusText(const ConversionRequest& request, const ConversionResult& result) {
  return StatusText(result.code, request.source, request.target, result.last_source_line);
}

// The conversion engine: the settings and state of one program run, and the conversion job.
// Several engines may run side by side; nothing here is global.
class ConversionEngine {
 public:
  explicit ConversionEngine(FileSystem& fs);
  ConversionEngine(const ConversionEngine&) = delete;
  ConversionEngine& operator=(const ConversionEngine&) = delete;

  // Set by the stop command (possibly from a signal-watching thread); never cleared by a job.
  std::atomic<bool> StopRequested{false};
  // Called once per command block in each pass (once per window when the windows go to worker
  // threads), so that a GUI stays live.
  std::function<void()> ProcessEvents;

  // Settings that hold for every job.
  // In debug mode a failed job leaves what it wrote under the target's name instead of removing
  // it, and the whole source is read at once and handed out with the result.
  bool DebugMode = false;
  // A converted target and its folder entry reach the disk before the job reports success.
  bool SyncToDisk = false;
  std::string GeneratorComment;
  std::string SecondComment;
  // Outside debug mode each pass reads the source through a buffer of this many bytes, which
  // grows only for a command block larger than it; a source that fits is read once.
  std::size_t SourceBufferBytes = SourceStream::kDefaultBufferBytes;
  // Outside debug mode both passes go through the source window by window. A source of at
  // least ChunkedFromBytes and longer than one chunk has its windows (then about ChunkBytes)
  // converted as chunks on this many worker threads (at most 8) and put together in order;
  // otherwise, and with 1, each window is converted in place on the calling thread. Output and
  // results are the same either way.
  unsigned ConversionThreads = 1;
  std::size_t ChunkBytes = kDefaultChunkBytes;
  // Each worker keeps about three chunks on their way (source, line index and DXF text), so
  // this size sets the memory of the threaded pipeline; halving it from 512 KiB costs no time
  // measurably on 2 or 8 workers and saves about 1.4 MiB per chunk on its way.
  static constexpr std::size_t kDefaultChunkBytes = 256 * 1024;
  // Below this size the chunks' own costs (threads, fresh buffers for the chunks on their way,
  // recording and replaying the output) outweigh the workers: one thread is faster. By
  // default it depends on the workers a job gets: two or three win back those costs only on a
  // large source, four or more from a few MB on.
  std::uint64_t ChunkedFromBytes = kChunkedFromBytesByWorkers;
  static constexpr std::uint64_t kChunkedFromBytesByWorkers = UINT64_MAX;
  static constexpr std::uint64_t kChunkedFromBytesFewWorkers = 16 * 1024 * 1024;
  static constexpr std::uint64_t kChunkedFromBytesManyWorkers = 2 * 1024 * 1024;
  // The source size from which a job goes through the threaded pipeline.
  std::uint64_t ChunkedFrom() const;

  // Converts request.source into request.target (or only tests the target). The line read last
  // is kept from job to job, for the result of a job that reads none.
  ConversionResult ConvertFile(const ConversionRequest& request);

 private:
  void OpenSource();
  void NoteNotRegularSource();
  ResultCode StreamFailure() const;
  void ReadSource();
  void NoteLinesRead();
  bool SourceTooShort() const;
  void FirstPass(FmcCommand& command);
  bool SkimInPlace(const TextLines& lines, FmcCommand& command, SkimmedValues& skimmed);
  void FirstPassInline(FmcCommand& command);
  void FirstPassThreaded(FmcCommand& command);
  void SwapChunkBuffers();
  bool ReadSourceAgain();
  void SecondPass(FmcCommand& command, class TextWriter& out);
  ResultCode ConvertInPlace(const TextLines& lines, FmcCommand& command, LayerIndexLookup& lookup,
                            TextWriter& out);
  ResultCode SecondPassInline(FmcCommand& command, TextWriter& out, bool reread);
  ResultCode SecondPassThreaded(const FmcCommand& record, TextWriter& out);
  template <typename Take>
  ResultCode DriveWindows(Take&& take);
  void NoteWindowEnd();
  ResultCode WholeTextReadAgain(ResultCode code) const;
  bool ReadWhatTheFirstPassRead(const ContentHash& read) const;
  bool EventsAskToStop();
  unsigned ChunkThreads() const;
  std::size_t PassBufferBytes() const;
  std::size_t ChunkWindowBytes(std::uint64_t first_byte) const;
  void PatchAndPublish(PendingFile& target);
  void CleanUpFailedTarget(std::unique_ptr<PendingFile>& target, bool target_is_source);
  void RunJob();
  ConversionResult TakeResult();

  FileSystem& fs_;
  // The state of the job running; all but the line read last start anew with every job.
  ConversionRequest request_;
  ResultCode result_code_ = result_code::kConverted;
  bool source_not_regular_ = false;
  TextLines source_lines_;
  std::size_t source_line_count_ = 0;
  LineRange command_lines_;
  std::string last_source_line_;
  LayerTable layers_;
  Extents extents_;
  // Outside debug mode: the source's reader, and what its first pass saw.
  SourceStream stream_;
  FileStamp first_stamp_;
  ContentHash first_content_;
  // This job's windows go to worker threads as chunks (decided by the source's size when it is
  // opened); otherwise they are converted in place on this thread.
  bool threaded_ = false;
  // The window converted in place, split into lines.
  TextLines window_lines_;
  // Where the first pass's windows ended, for the second pass to read by the same windows, and,
  // with workers, the record's texts where each began.
  std::vector<std::uint64_t> window_ends_;
  std::vector<ChunkStart> chunk_starts_;
  // The threaded pipeline's workers and chunks, kept from pass to pass and from job to job.
  WorkerPool workers_;
  std::vector<std::unique_ptr<FirstPassChunk>> first_chunks_;
  std::vector<std::unique_ptr<SecondPassChunk>> second_chunks_;
};

}  // namespace korvane
