#include "conversion_engine.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "command_output.h"
#include "dxf_document.h"
#include "first_pass_chunk.h"
#include "ordered_pipeline.h"
#include "platform/file_system.h"
#include "platform/path_style.h"
#include "result_code.h"
#include "second_pass_chunk.h"

namespace korvane {
namespace {

namespace rc = result_code;

}  // namespace

ConversionEngine::ConversionEngine(FileSystem& fs) : fs_(fs) {
  stream_.SetStopFlag(&StopRequested);
}

ConversionResult ConversionEngine::ConvertFile(const ConversionRequest& request) {
  request_ = request;
  result_code_ = rc::kConverted;
  source_not_regular_ = false;
  source_lines_.clear();
  source_line_count_ = 0;
  command_lines_ = LineRange{};
  layers_ = LayerTable{};
  extents_ = Extents{};
  if (request_.check_target_only) {
    if (fs_.CanOpenForReading(request_.target)) result_code_ = rc::kTargetExists;
  } else {
    RunJob();
  }
  return TakeResult();
}

// The source lines move into the result; the engine keeps only the line read last.
ConversionResult ConversionEngine::TakeResult() {
  ConversionResult result;
  result.code = result_code_;
  result.source_not_regular = source_not_regular_;
  result.source_line_count = source_line_count_;
  result.last_source_line = last_source_line_;
  result.layers = std::move(layers_);
  result.extents = extents_;
  if (command_lines_.lines == &source_lines_) {
    result.command_first = command_lines_.first;
    result.command_count = command_lines_.count;
  }
  command_lines_ = LineRange{};
  result.source_lines = std::move(source_lines_);
  return result;
}

void ConversionEngine::RunJob() {
  FmcCommand command;
  if (PhaseMayRun(result_code_)) OpenSource();
  if (PhaseMayRun(result_code_) && SourceTooShort()) result_code_ = rc::kSourceTooShort;
  if (PhaseMayRun(result_code_)) InitLayerTable(layers_);
  if (PhaseMayRun(result_code_)) FirstPass(command);

  if (PhaseMayRun(result_code_)) {
    const std::string_view folder = FolderPart(request_.target, fs_.Style());
    if (folder.empty() || !fs_.CreateFolders(std::string(folder)))
      result_code_ = rc::kTargetFolderFailed;
  }

  // A target that is the source itself would be replaced by the document and removed by the
  // clean-up: refuse it before anything is written, and never delete it.
  bool target_is_source = false;
  std::unique_ptr<PendingFile> target;
  if (PhaseMayRun(result_code_)) {
    target_is_source = fs_.IsSameFile(request_.source, request_.target);
    IoResult created = 0;
    if (!target_is_source) target = fs_.CreatePendingFile(request_.target, created);
    if (!target) result_code_ = rc::kTargetCreateFailed;
  }
  // The document is written under a temporary name (or none) and only put in place under the
  // target's name once it is complete: a killed run never leaves a torn target that a later run
  // would take for a result.
  TextWriter* out = target ? &target->Text() : nullptr;

  auto record = [this](ResultCode code) {
    if (code != rc::kConverted) result_code_ = code;
  };
  if (PhaseMayRun(result_code_)) record(WriteDxfHead(*out, GeneratorComment, SecondComment));
  for (const LayerEntry& layer : layers_.Layers) {
    if (!PhaseMayRun(result_code_)) break;
    if (!layer.Name.empty()) record(WriteLayerEntry(*out, layer));
  }
  if (PhaseMayRun(result_code_)) record(WriteEntitiesStart(*out));
  if (PhaseMayRun(result_code_)) SecondPass(command, *out);
  if (PhaseMayRun(result_code_)) ContourEndMark();
  if (PhaseMayRun(result_code_)) record(WriteDxfEnd(*out));
  stream_.Close();

  if (out && out->Close() != 0 && PhaseMayRun(result_code_)) result_code_ = rc::kTargetCloseFailed;

  if (IsFailedJob(result_code_)) CleanUpFailedTarget(target, target_is_source);

  if (PhaseMayRun(result_code_)) {
    PatchAndPublish(*target);
    if (IsFailedJob(result_code_)) CleanUpFailedTarget(target, target_is_source);
  }
}

// The patch and the final rename are the last write steps; a failure of either is 64.
void ConversionEngine::PatchAndPublish(PendingFile& target) {
  IoResult opened = 0;
  std::unique_ptr<ByteFile> bytes = target.OpenBytes(opened);
  if (!bytes || opened != 0 || PatchExtents(*bytes, extents_) != rc::kConverted) {
    result_code_ = rc::kExtentsPatchFailed;
    return;
  }
  if (target.Publish(SyncToDisk) != 0) result_code_ = rc::kExtentsPatchFailed;
}

// A failed job leaves no target, so that a missing target always means a failed job: a file
// the user chose to overwrite is removed as well. In debug mode what was written is put under
// the target's name instead, for inspection.
void ConversionEngine::CleanUpFailedTarget(std::unique_ptr<PendingFile>& target,
                                           bool target_is_source) {
  if (DebugMode) {
    if (target) target->Publish(false);
  } else if (!target_is_source) {
    fs_.DeleteFile(request_.target);
  }
  target.reset();
}

// In debug mode the whole source is read at once and held for the debug panes; otherwise each
// pass reads it window by window.
void ConversionEngine::OpenSource() {
  source_lines_.clear();
  chunked_ = false;
  if (DebugMode) {
    ReadSource();
    source_line_count_ = source_lines_.size();
    return;
  }
  ReadStatus status = ReadStatus::OpenFailed;
  if (stream_.OpenFile(fs_, request_.source)) {
    chunked_ = ConversionThreads > 1 && stream_.Stamp().size >= ChunkedFromBytes;
    status = stream_.Start(FirstPassBufferBytes(), WindowForm());
  } else if (stream_.NotRegular()) {
    status = ReadStatus::NotRegularFile;
  }
  // A text that fits one window cannot be cut into chunks: it is read in lines.
  if (stream_.AtEnd() && ConvertsInChunks()) stream_.SplitWindow();
  NoteLinesRead();
  if (status == ReadStatus::OpenFailed) result_code_ = rc::kSourceOpenFailed;
  if (status == ReadStatus::NotRegularFile) NoteNotRegularSource();
  if (status == ReadStatus::ReadFailed) result_code_ = StreamFailure();
}

// A FIFO, socket or device is refused unopened; the job fails as a source that cannot be
// opened, and says why.
void ConversionEngine::NoteNotRegularSource() {
  result_code_ = rc::kSourceOpenFailed;
  source_not_regular_ = true;
}

// A read of the stream that failed because of the stop command ends the job as stopped.
ResultCode ConversionEngine::StreamFailure() const {
  return stream_.Stopped() ? rc::kStopped : rc::kSourceReadFailed;
}

void ConversionEngine::ReadSource() {
  const ReadStatus status = fs_.ReadTextLines(request_.source, source_lines_);
  if (!source_lines_.empty())
    last_source_line_ = std::string(source_lines_[source_lines_.size() - 1]);
  switch (status) {
    case ReadStatus::Ok:
      break;
    case ReadStatus::OpenFailed:
      source_lines_.clear();
      result_code_ = rc::kSourceOpenFailed;
      break;
    case ReadStatus::NotRegularFile:
      NoteNotRegularSource();
      break;
    case ReadStatus::ReadFailed:
      result_code_ = rc::kSourceReadFailed;
      break;
    case ReadStatus::CloseFailed:
      result_code_ = rc::kSourceCloseFailed;
      break;
  }
}

void ConversionEngine::NoteLinesRead() {
  source_line_count_ = stream_.LinesSoFar();
  if (source_line_count_ > 0) last_source_line_ = stream_.LastLine();
}

// The first window holds three lines unless it is the whole text.
bool ConversionEngine::SourceTooShort() const {
  if (DebugMode) return source_lines_.size() < 3;
  return stream_.AtEnd() && stream_.LinesSoFar() < 3;
}

// Only the layers are collected here, so the blocks are skimmed; the record still leaves this
// pass as a full read would have left it, since the second pass goes on from there.
void ConversionEngine::FirstPass(FmcCommand& command) {
  chunk_starts_.clear();
  if (ConvertsInChunks() && !stream_.AtEnd()) {
    FirstPassInChunks(command);
  } else {
    SkimmedValues skimmed;
    const TextLines& window = DebugMode ? source_lines_ : stream_.Window();
    for (;;) {
      std::int32_t line_index = 0;
      while (SkimNextCommand(window, line_index, command_lines_, command, skimmed) &&
             result_code_ == 0) {
        if (EventsAskToStop()) result_code_ = rc::kStopped;
        if (command.Code == fmc_code::kLayer) RegisterLayer(layers_, command);
      }
      if (DebugMode || result_code_ != 0) break;
      skimmed.KeepTexts();
      if (!stream_.Next()) {
        if (stream_.Failed()) result_code_ = StreamFailure();
        break;
      }
    }
    SettleSkimmedValues(skimmed, command);
  }
  if (!DebugMode) {
    NoteLinesRead();
    first_stamp_ = stream_.Stamp();
    first_content_ = stream_.Content();
    if (result_code_ == 0 && stream_.Close() != 0) result_code_ = rc::kSourceCloseFailed;
  }
  ApplyColourFallback(layers_);
}

// The main thread reads the source window by window, each window a chunk that a worker skims;
// the chunks are joined in order, which registers the layers as the sequential pass does. The
// windows' starts become the second pass's chunk starts.
void ConversionEngine::FirstPassInChunks(FmcCommand& command) {
  FirstPassJoin join(layers_);
  bool stopped = false;
  bool read_all = true;
  {
    OrderedPipeline<FirstPassChunk> pipeline(
        ChunkThreads(), [this](FirstPassChunk& chunk) { SkimChunk(chunk, StopRequested); },
        [&join](FirstPassChunk& chunk) { return join.Add(chunk); });
    bool going = true;
    while (going) {
      std::unique_ptr<FirstPassChunk> chunk = pipeline.NewItem();
      chunk->first_byte = stream_.BytesBefore();
      chunk->source.size = stream_.Bytes().size();
      // Out of memory for the next buffer: a read that cannot go on.
      if (!stream_.HandOverWindow(chunk->source.room, chunk->source.capacity)) {
        read_all = false;
        break;
      }
      going = pipeline.Submit(std::move(chunk));
      if (EventsAskToStop()) {
        stopped = true;
        break;
      }
      if (!stream_.Next()) {
        read_all = !stream_.Failed();
        break;
      }
    }
    // A chunk that saw the stop request ends the pass there, before any later read failure.
    if (!pipeline.Finish()) stopped = true;
  }
  if (stopped) {
    result_code_ = rc::kStopped;
  } else if (!read_all) {
    result_code_ = rc::kSourceReadFailed;
  }
  command = join.Record();
  chunk_starts_ = join.TakeChunkStarts();
}

// The second pass reads the source again, unless its one window is still in the buffer. It
// must read what the first pass read: the same size and time, and in the end the same bytes.
bool ConversionEngine::ReadSourceAgain() {
  if (stream_.WholeTextInWindow()) return true;
  return stream_.Open(fs_, request_.source, SourceBufferBytes, WindowForm()) == ReadStatus::Ok &&
         stream_.Stamp() == first_stamp_;
}

void ConversionEngine::SecondPass(FmcCommand& command, TextWriter& out) {
  extents_.Empty = true;
  // After a first pass in chunks the second goes in the same chunks, read straight into them.
  if (!chunk_starts_.empty()) {
    SecondPassInChunks(command, out);
    return;
  }
  if (!DebugMode && !ReadSourceAgain()) {
    result_code_ = StreamFailure();
    return;
  }
  LayerIndexLookup layers(layers_);
  const TextLines& window = DebugMode ? source_lines_ : stream_.Window();
  for (;;) {
    std::int32_t line_index = 0;
    while (ReadNextCommand(window, line_index, command_lines_, command) && result_code_ == 0) {
      if (EventsAskToStop()) result_code_ = rc::kStopped;
      // An entity's write failure replaces a stop recorded in the same block.
      const ResultCode code = WriteCommandOutput(command, layers_, layers, out, extents_);
      if (code != rc::kConverted) result_code_ = code;
    }
    if (DebugMode || result_code_ != 0) break;
    if (!stream_.Next()) {
      if (!SecondPassReadAll()) result_code_ = StreamFailure();
      break;
    }
  }
}

bool ConversionEngine::SecondPassReadAll() const {
  return !stream_.Failed() && ReadWhatTheFirstPassRead(stream_.Content());
}

// The second pass must read what the first read: every byte, and the same. Both second passes
// decide it here.
bool ConversionEngine::ReadWhatTheFirstPassRead(const ContentHash& read) const {
  return read.Length() == first_content_.Length() && read.Value() == first_content_.Value();
}

// Every pass, after each block or chunk: the GUI's events, then whether a stop was asked for.
bool ConversionEngine::EventsAskToStop() {
  if (ProcessEvents) ProcessEvents();
  return StopRequested;
}

bool ConversionEngine::ConvertsInChunks() const { return chunked_; }

// Beyond this many workers the reading thread cannot keep more of them busy (it does about a
// seventh of a job's work), and every worker adds chunks on their way (about 2.5 MiB each).
unsigned ConversionEngine::ChunkThreads() const {
  constexpr unsigned kMostChunkThreads = 4;
  return std::min(ConversionThreads, kMostChunkThreads);
}

// Chunks are handed on as bytes: their lines are split where they are converted.
SourceStream::WindowForm ConversionEngine::WindowForm() const {
  return ConvertsInChunks() ? SourceStream::WindowForm::kBytes : SourceStream::WindowForm::kLines;
}

// The first pass's windows are the chunks, so they are kept to the chunk size.
std::size_t ConversionEngine::FirstPassBufferBytes() const {
  return ConvertsInChunks() ? std::min(SourceBufferBytes, ChunkBytes) : SourceBufferBytes;
}

namespace {

// Reads up to size bytes into the chunk; false when the text ended early, a read failed or
// the room could not be had (out of memory ends a read as in the first pass).
bool ReadChunkBytes(ReadingFile& file, std::size_t size, ChunkBytes& bytes) {
  char* const into = bytes.Make(size);
  if (into == nullptr && size > 0) return false;
  while (bytes.size < size) {
    std::size_t got = 0;
    if (file.Read(into + bytes.size, size - bytes.size, got) != 0 || got == 0) return false;
    bytes.size += got;
  }
  return true;
}

}  // namespace

// The main thread reads the source again, each chunk's bytes (the first pass's windows)
// straight into the chunk; workers convert the chunks; they are written in order. It must read
// what the first pass read: the same size and time, and in the end the same bytes. The result
// is the sequential pass's: a write failure before the end wins over a read problem found at
// the end.
void ConversionEngine::SecondPassInChunks(const FmcCommand& record, TextWriter& out) {
  IoResult opened = 0;
  std::unique_ptr<ReadingFile> file = fs_.OpenForReading(request_.source, opened);
  if (!file || !(file->Stamp() == first_stamp_)) {
    result_code_ = rc::kSourceReadFailed;
    return;
  }
  ResultCode written = rc::kConverted;
  bool stopped = false;
  bool read_all = true;
  {
    OrderedPipeline<SecondPassChunk> pipeline(
        ChunkThreads(),
        [this](SecondPassChunk& chunk) { ConvertChunk(chunk, layers_, StopRequested); },
        [&](SecondPassChunk& chunk) {
          written = WriteConvertedChunk(chunk, out, extents_);
          return written == rc::kConverted;
        });
    ContentHash content;
    for (std::size_t i = 0; i < chunk_starts_.size(); ++i) {
      const std::uint64_t end =
          i + 1 < chunk_starts_.size() ? chunk_starts_[i + 1].first_byte : first_content_.Length();
      std::unique_ptr<SecondPassChunk> chunk = pipeline.NewItem();
      chunk->record = RecordAt(chunk_starts_[i].texts_before, record);
      const bool whole =
          ReadChunkBytes(*file, static_cast<std::size_t>(end - chunk_starts_[i].first_byte),
                         chunk->source);
      content.Add(chunk->source.data(), chunk->source.size);
      // The bytes read so far are converted, as in the sequential pass.
      if (!pipeline.Submit(std::move(chunk))) break;
      if (!whole) {
        read_all = false;
        break;
      }
      if (EventsAskToStop()) {
        stopped = true;
        break;
      }
    }
    read_all = read_all && ReadWhatTheFirstPassRead(content);
    pipeline.Finish();
  }
  file->Close();
  if (written != rc::kConverted) {
    result_code_ = written;
  } else if (stopped) {
    result_code_ = rc::kStopped;
  } else if (!read_all) {
    result_code_ = rc::kSourceReadFailed;
  }
}
}  // namespace korvane
