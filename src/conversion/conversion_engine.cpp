#include "conversion_engine.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "chunk_pipeline.h"
#include "command_output.h"
#include "dxf_document.h"
#include "platform/file_system.h"
#include "platform/path_style.h"
#include "result_code.h"

namespace korvane {
namespace {

namespace rc = result_code;

// The lines from..to of a window, each followed by a LF, added to a chunk's source. The lines
// stand back to back in the window, each line end one LF or one CR LF pair; splitting the
// copy again drops the CR bytes and gives the same lines.
void AppendLines(std::string& source, const TextLines& window, std::size_t from, std::size_t to) {
  if (from >= to) return;
  const std::string_view first = window[from];
  const std::string_view last = window[to - 1];
  source.append(first.data(), static_cast<std::size_t>(last.data() + last.size() - first.data()));
  source += '\n';
}

}  // namespace

ConversionEngine::ConversionEngine(FileSystem& fs) : fs_(fs) {}

void ConversionEngine::ConvertFile() {
  job_target_ = TargetFileName;
  result_code = rc::kConverted;
  JobExtents = Extents{};

  if (CheckTargetOnly) {
    if (fs_.CanOpenForReading(job_target_)) result_code = rc::kTargetExists;
    return;
  }

  FmcCommand command;
  if (PhaseMayRun(result_code)) OpenSource();
  if (PhaseMayRun(result_code) && SourceTooShort()) result_code = rc::kSourceTooShort;
  if (PhaseMayRun(result_code)) InitLayerTable(Layers);
  if (PhaseMayRun(result_code)) FirstPass(command);

  if (PhaseMayRun(result_code)) {
    const std::string_view folder = FolderPart(job_target_);
    if (folder.empty() || !fs_.CreateFolders(std::string(folder)))
      result_code = rc::kTargetFolderFailed;
  }

  // A target that is the source itself would be replaced by the document and removed by the
  // clean-up: refuse it before anything is written, and never delete it.
  bool target_is_source = false;
  std::unique_ptr<PendingFile> target;
  if (PhaseMayRun(result_code)) {
    target_is_source = fs_.IsSameFile(SourceFileName, job_target_);
    IoResult created = 0;
    if (!target_is_source) target = fs_.CreatePendingFile(job_target_, created);
    if (!target) result_code = rc::kTargetCreateFailed;
  }
  // The document is written under a temporary name (or none) and only put in place under the
  // target's name once it is complete: a killed run never leaves a torn target that a later run
  // would take for a result.
  TextWriter* out = target ? &target->Text() : nullptr;

  auto record = [this](ResultCode code) {
    if (code != rc::kConverted) result_code = code;
  };
  if (PhaseMayRun(result_code)) record(WriteDxfHead(*out, GeneratorComment, SecondComment));
  for (const LayerEntry& layer : Layers.Layers) {
    if (!PhaseMayRun(result_code)) break;
    if (!layer.Name.empty()) record(WriteLayerEntry(*out, layer));
  }
  if (PhaseMayRun(result_code)) record(WriteEntitiesStart(*out));
  if (PhaseMayRun(result_code)) SecondPass(command, *out);
  if (PhaseMayRun(result_code)) ContourEndMark();
  if (PhaseMayRun(result_code)) record(WriteDxfEnd(*out));
  stream_.Close();

  if (out && out->Close() != 0 && PhaseMayRun(result_code)) result_code = rc::kTargetCloseFailed;

  if (IsFailedJob(result_code)) CleanUpFailedTarget(target, target_is_source);

  if (PhaseMayRun(result_code)) {
    PatchAndPublish(*target);
    if (IsFailedJob(result_code)) CleanUpFailedTarget(target, target_is_source);
  }
}

// The patch and the final rename are the last write steps; a failure of either is 64.
void ConversionEngine::PatchAndPublish(PendingFile& target) {
  IoResult opened = 0;
  std::unique_ptr<ByteFile> bytes = target.OpenBytes(opened);
  if (!bytes || opened != 0 || PatchExtents(*bytes, JobExtents) != rc::kConverted) {
    result_code = rc::kExtentsPatchFailed;
    return;
  }
  if (target.Publish(SyncToDisk) != 0) result_code = rc::kExtentsPatchFailed;
}

// A failed job leaves no target, so that a missing target always means a failed job: a file
// the user chose to overwrite is removed as well. In debug mode what was written is put under
// the target's name instead, for inspection.
void ConversionEngine::CleanUpFailedTarget(std::unique_ptr<PendingFile>& target,
                                           bool target_is_source) {
  if (DebugMode) {
    if (target) target->Publish(false);
  } else if (!target_is_source) {
    fs_.DeleteFile(job_target_);
  }
  target.reset();
}

// In debug mode the whole source is read at once and held for the debug panes; otherwise each
// pass reads it window by window.
void ConversionEngine::OpenSource() {
  SourceLines.clear();
  if (DebugMode) {
    ReadSource();
    SourceLineCount = SourceLines.size();
    return;
  }
  const ReadStatus status = stream_.Open(fs_, SourceFileName, FirstPassBufferBytes());
  NoteLinesRead();
  if (status == ReadStatus::OpenFailed) result_code = rc::kSourceOpenFailed;
  if (status == ReadStatus::ReadFailed) result_code = rc::kSourceReadFailed;
}

void ConversionEngine::ReadSource() {
  const ReadStatus status = fs_.ReadTextLines(SourceFileName, SourceLines);
  if (!SourceLines.empty()) LastSourceLine = std::string(SourceLines[SourceLines.size() - 1]);
  switch (status) {
    case ReadStatus::Ok:
      break;
    case ReadStatus::OpenFailed:
      SourceLines.clear();
      result_code = rc::kSourceOpenFailed;
      break;
    case ReadStatus::ReadFailed:
      result_code = rc::kSourceReadFailed;
      break;
    case ReadStatus::CloseFailed:
      result_code = rc::kSourceCloseFailed;
      break;
  }
}

void ConversionEngine::NoteLinesRead() {
  SourceLineCount = stream_.LinesSoFar();
  if (SourceLineCount > 0) LastSourceLine = stream_.LastLine();
}

// The first window holds three lines unless it is the whole text.
bool ConversionEngine::SourceTooShort() const {
  if (DebugMode) return SourceLines.size() < 3;
  return stream_.AtEnd() && stream_.LinesSoFar() < 3;
}

// Only the layers are collected here, so the blocks are skimmed; the record still leaves this
// pass as a full read would have left it, since the second pass goes on from there.
void ConversionEngine::FirstPass(FmcCommand& command) {
  SkimmedValues skimmed;
  const TextLines& window = DebugMode ? SourceLines : stream_.Window();
  chunk_starts_.clear();
  for (;;) {
    if (ConvertsInChunks()) NoteChunkStart(skimmed);
    std::int32_t line_index = 0;
    while (SkimNextCommand(window, line_index, CommandLines, command, skimmed) &&
           result_code == 0) {
      if (ProcessEvents) ProcessEvents();
      if (StopRequested) result_code = rc::kStopped;
      if (command.Code == fmc_code::kLayer) RegisterLayer(Layers, command);
    }
    if (DebugMode || result_code != 0) break;
    skimmed.KeepTexts();
    if (!stream_.Next()) {
      if (stream_.Failed()) result_code = rc::kSourceReadFailed;
      break;
    }
  }
  if (!DebugMode) {
    NoteLinesRead();
    first_stamp_ = stream_.Stamp();
    first_content_ = stream_.Content();
    if (result_code == 0 && stream_.Close() != 0) result_code = rc::kSourceCloseFailed;
  }
  SettleSkimmedValues(skimmed, command);
  ApplyColourFallback(Layers);
}

// The second pass reads the source again, unless its one window is still in the buffer. It
// must read what the first pass read: the same size and time, and in the end the same bytes.
bool ConversionEngine::ReadSourceAgain() {
  if (stream_.WholeTextInWindow()) return true;
  return stream_.Open(fs_, SourceFileName, SourceBufferBytes) == ReadStatus::Ok &&
         stream_.Stamp() == first_stamp_;
}

void ConversionEngine::SecondPass(FmcCommand& command, TextWriter& out) {
  JobExtents.Empty = true;
  if (!DebugMode && !ReadSourceAgain()) {
    result_code = rc::kSourceReadFailed;
    return;
  }
  if (ConvertsInChunks() && chunk_starts_.size() > 1) {
    SecondPassInChunks(command, out);
    return;
  }
  LayerIndexLookup layers(Layers);
  const TextLines& window = DebugMode ? SourceLines : stream_.Window();
  for (;;) {
    std::int32_t line_index = 0;
    while (ReadNextCommand(window, line_index, CommandLines, command) && result_code == 0) {
      if (ProcessEvents) ProcessEvents();
      if (StopRequested) result_code = rc::kStopped;
      // An entity's write failure replaces a stop recorded in the same block.
      const ResultCode code = WriteCommandOutput(command, Layers, layers, out, JobExtents);
      if (code != rc::kConverted) result_code = code;
    }
    if (DebugMode || result_code != 0) break;
    if (!stream_.Next()) {
      if (!SecondPassReadAll()) result_code = rc::kSourceReadFailed;
      break;
    }
  }
}

// The second pass must read what the first read: every byte, and the same.
bool ConversionEngine::SecondPassReadAll() const {
  const ContentHash& read = stream_.Content();
  return !stream_.Failed() && read.Length() == first_content_.Length() &&
         read.Value() == first_content_.Value();
}

bool ConversionEngine::ConvertsInChunks() const { return !DebugMode && SecondPassThreads > 1; }

// The first pass's windows are the second pass's chunks, so they are kept to the chunk size.
std::size_t ConversionEngine::FirstPassBufferBytes() const {
  return ConvertsInChunks() ? std::min(SourceBufferBytes, ChunkBytes) : SourceBufferBytes;
}

// Called where a window begins: the skimmed texts are the ones the blocks before it gave.
void ConversionEngine::NoteChunkStart(const SkimmedValues& skimmed) {
  ChunkStart start;
  start.first_line = stream_.LinesSoFar() - stream_.Window().size();
  for (std::size_t slot = 0; slot < SkimmedValues::kSlotCount; ++slot) {
    const std::string_view text = skimmed.texts[slot];
    if (text.data() != nullptr) start.texts_before[slot].emplace(text);
  }
  chunk_starts_.push_back(std::move(start));
}

namespace {

// The record where the chunk begins: the second pass goes on from the first pass's record, and
// every field a block before the chunk gave holds that block's value.
FmcCommand RecordAt(const ChunkStart& start, const FmcCommand& pass_start) {
  SkimmedValues given;
  for (std::size_t slot = 0; slot < SkimmedValues::kSlotCount; ++slot) {
    if (start.texts_before[slot]) given.texts[slot] = *start.texts_before[slot];
  }
  FmcCommand record = pass_start;
  SettleSkimmedValues(given, record);
  return record;
}

}  // namespace

// The main thread reads the source and cuts it into chunks where the first pass's windows
// began; workers convert them; the pipeline writes them in order. The result is the
// sequential pass's: a write failure before the end wins over a read problem found at the end.
void ConversionEngine::SecondPassInChunks(const FmcCommand& record, TextWriter& out) {
  ChunkPipeline pipeline(SecondPassThreads, Layers, StopRequested, out, JobExtents);
  auto new_chunk = [&](std::size_t start) {
    auto chunk = std::make_unique<Chunk>();
    chunk->record = RecordAt(chunk_starts_[start], record);
    return chunk;
  };
  std::size_t next_start = 1;
  std::unique_ptr<Chunk> chunk = new_chunk(0);
  std::size_t window_first_line = 0;
  bool going = true;
  bool stopped = false;
  bool read_all = true;
  while (going) {
    const TextLines& window = stream_.Window();
    std::size_t from = 0;
    while (going && next_start < chunk_starts_.size() &&
           chunk_starts_[next_start].first_line < window_first_line + window.size()) {
      const std::size_t cut = chunk_starts_[next_start].first_line - window_first_line;
      AppendLines(chunk->source, window, from, cut);
      from = cut;
      going = pipeline.Submit(std::move(chunk));
      chunk = new_chunk(next_start++);
    }
    if (!going) break;
    AppendLines(chunk->source, window, from, window.size());
    if (ProcessEvents) ProcessEvents();
    if (StopRequested) {
      stopped = true;
      break;
    }
    window_first_line += window.size();
    if (!stream_.Next()) {
      read_all = SecondPassReadAll();
      // The lines of the windows read so far are converted, as in the sequential pass.
      going = pipeline.Submit(std::move(chunk));
      break;
    }
  }
  const ResultCode code = pipeline.Finish();
  if (code != rc::kConverted) {
    result_code = code;
  } else if (stopped) {
    result_code = rc::kStopped;
  } else if (!read_all) {
    result_code = rc::kSourceReadFailed;
  }
}

std::string ConversionEngine::StatusText() const {
  std::string text = "Fehlerstatus: " + std::to_string(result_code) + "\r\n";
  text += " Quelldatei: " + SourceFileName + "\r\n";
  text += " Zieldatei:  " + job_target_ + "\r\n";
  text += std::string(" ") + ResultMessage(result_code) + "\r\n";
  if (ShowsLastSourceLine(result_code)) text += "(" + LastSourceLine + ")\r\n";
  return text;
}

}  // namespace korvane
