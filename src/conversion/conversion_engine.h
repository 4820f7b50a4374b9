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
#include "source_stream.h"

namespace korvane {

class FileSystem;

// The conversion engine's state for one program run, and the conversion job over it.
// Several engines may run side by side; nothing here is global.
class ConversionEngine {
 public:
  explicit ConversionEngine(FileSystem& fs);
  ConversionEngine(const ConversionEngine&) = delete;
  ConversionEngine& operator=(const ConversionEngine&) = delete;

  // Job inputs.
  std::string SourceFileName;
  std::string TargetFileName;
  bool CheckTargetOnly = false;
  // Set by the stop command (possibly from a signal-watching thread); never cleared by a job.
  std::atomic<bool> StopRequested{false};
  bool DebugMode = false;
  // A converted target and its folder entry reach the disk before the job reports success.
  bool SyncToDisk = false;
  std::string GeneratorComment;
  std::string SecondComment;
  // Called once per command block in each pass, so that a GUI stays live.
  std::function<void()> ProcessEvents;
  // Outside debug mode each pass reads the source through a buffer of this many bytes, which
  // grows only for a command block larger than it; a source that fits is read once.
  std::size_t SourceBufferBytes = SourceStream::kDefaultBufferBytes;
  // Outside debug mode, a source longer than one chunk has both passes done in chunks of about
  // ChunkBytes on this many threads (at most 4), put together in order; 1 does everything on
  // the calling thread. Output and results are the same either way.
  unsigned ConversionThreads = 1;
  std::size_t ChunkBytes = kDefaultChunkBytes;
  static constexpr std::size_t kDefaultChunkBytes = 512 * 1024;

  // Job results; they keep their values until the next job.
  ResultCode result_code = result_code::kConverted;
  // The whole source, held in debug mode only (for the debug panes).
  TextLines SourceLines;
  // The lines of the source read (0 when it could not be opened).
  std::size_t SourceLineCount = 0;
  LineRange CommandLines;
  std::string LastSourceLine;
  LayerTable Layers;
  Extents JobExtents;

  // Converts SourceFileName into TargetFileName and leaves the result code in result_code.
  void ConvertFile();
  // The multi-line result text of the last job.
  std::string StatusText() const;
  // The copy of TargetFileName taken at the start of the last job.
  const std::string& JobTarget() const { return job_target_; }

 private:
  void OpenSource();
  void ReadSource();
  void NoteLinesRead();
  bool SourceTooShort() const;
  bool ReadSourceAgain();
  void FirstPass(FmcCommand& command);
  bool ConvertsInChunks() const;
  unsigned ChunkThreads() const;
  std::size_t FirstPassBufferBytes() const;
  SourceStream::WindowForm WindowForm() const;
  void FirstPassInChunks(FmcCommand& command);
  void SecondPass(FmcCommand& command, class TextWriter& out);
  void SecondPassInChunks(const FmcCommand& record, TextWriter& out);
  bool SecondPassReadAll() const;
  void PatchAndPublish(PendingFile& target);
  void CleanUpFailedTarget(std::unique_ptr<PendingFile>& target, bool target_is_source);

  FileSystem& fs_;
  std::string job_target_;
  // Outside debug mode: the source's reader, and what its first pass saw.
  SourceStream stream_;
  FileStamp first_stamp_;
  ContentHash first_content_;
  // Where the first pass's windows began, as chunk starts for the second pass.
  std::vector<ChunkStart> chunk_starts_;
};

}  // namespace korvane
