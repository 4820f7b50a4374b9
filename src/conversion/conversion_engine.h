#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "extents.h"
#include "fmc_command.h"
#include "layer_table.h"
#include "platform/text_lines.h"
#include "result_code.h"
#include "source_stream.h"

namespace korvane {

class FileSystem;
class PendingFile;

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
  void SecondPass(FmcCommand& command, class TextWriter& out);
  void ActOnCommand(const FmcCommand& command, LayerIndexLookup& layers, TextWriter& out);
  void PatchAndPublish(PendingFile& target);
  void CleanUpFailedTarget(std::unique_ptr<PendingFile>& target, bool target_is_source);

  FileSystem& fs_;
  std::string job_target_;
  // Outside debug mode: the source's reader, and what its first pass saw.
  SourceStream stream_;
  FileStamp first_stamp_;
  ContentHash first_content_;
};

// Hook for contour elements; it writes nothing and changes no state.
void AddContourElement(std::int32_t kind, bool radius_mode, bool contour_end, double x, double y,
                       double cx, double cy, double r);

}  // namespace korvane
