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
  threaded_ = false;
  if (DebugMode) {
    ReadSource();
    source_line_count_ = source_lines_.size();
    return;
  }
  ReadStatus status = ReadStatus::OpenFailed;
  if (stream_.OpenFile(fs_, request_.source)) {
    threaded_ = ConversionThreads > 1 && stream_.Stamp().size >= ChunkedFrom();
    if (threaded_) stream_.SetWindowLimit(ChunkWindowBytes(0));
    status = stream_.Start(PassBufferBytes());
  } else if (stream_.NotRegular()) {
    status = ReadStatus::NotRegularFile;
  }
  // A text that fits one window cannot be cut into chunks: it goes through in place.
  if (stream_.AtEnd()) threaded_ = false;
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
  window_ends_.clear();
  if (DebugMode) {
    SkimmedValues skimmed;
    if (!SkimInPlace(source_lines_, command, skimmed)) result_code_ = rc::kStopped;
    SettleSkimmedValues(skimmed, command);
  } else {
    if (threaded_) {
      FirstPassThreaded(command);
    } else {
      FirstPassInline(command);
    }
    NoteLinesRead();
    first_stamp_ = stream_.Stamp();
    first_content_ = stream_.Content();
    if (result_code_ == 0 && stream_.Close() != 0) result_code_ = rc::kSourceCloseFailed;
  }
  ApplyColourFallback(layers_);
}

// The inline pipeline of the first pass: each window is skimmed where the stream read it, the
// record and the skimmed texts handed on from window to window, every layer registered as it
// comes.
bool ConversionEngine::SkimInPlace(const TextLines& lines, FmcCommand& command,
                                   SkimmedValues& skimmed) {
  return SkimStretch(
      lines, command, skimmed, command_lines_,
      [this](const FmcCommand& layer, const SkimmedValues&) { RegisterLayer(layers_, layer); },
      [this] { return EventsAskToStop(); });
}

void ConversionEngine::FirstPassInline(FmcCommand& command) {
  SkimmedValues skimmed;
  result_code_ = DriveWindows([&] {
    NoteWindowEnd();
    window_lines_.AssignBorrowedContent(stream_.WindowData(), stream_.Bytes().size());
    if (!SkimInPlace(window_lines_, command, skimmed)) return rc::kStopped;
    // The texts point into the window, which the next read replaces.
    skimmed.KeepTexts();
    return rc::kConverted;
  });
  SettleSkimmedValues(skimmed, command);
}

// The threaded pipeline of the first pass: each window is handed over as a chunk that a worker
// skims from an empty record; the chunks are joined in order, which registers the layers as the
// inline pipeline does. The windows' starts become the second pass's chunk starts.
void ConversionEngine::FirstPassThreaded(FmcCommand& command) {
  FirstPassJoin join(layers_);
  {
    OrderedPipeline<FirstPassChunk> pipeline(
        workers_, ChunkThreads(), first_chunks_,
        [this](FirstPassChunk& chunk) { SkimChunk(chunk, StopRequested); },
        [&join](FirstPassChunk& chunk) { return join.Add(chunk); });
    result_code_ = DriveWindows([&] {
      NoteWindowEnd();
      stream_.SetWindowLimit(ChunkWindowBytes(window_ends_.back()));
      std::unique_ptr<FirstPassChunk> chunk = pipeline.NewItem();
      chunk->first_byte = stream_.BytesBefore();
      chunk->source.size = stream_.Bytes().size();
      // Out of memory for the next buffer: a read that cannot go on.
      if (!stream_.HandOverWindow(chunk->source.room, chunk->source.capacity))
        return rc::kSourceReadFailed;
      return pipeline.Submit(std::move(chunk)) ? rc::kConverted : rc::kStopped;
    });
    // A chunk that saw the stop request ends the pass there, before any later read failure.
    if (!pipeline.Finish()) result_code_ = rc::kStopped;
  }
  command = join.Record();
  chunk_starts_ = join.TakeChunkStarts();
}

// The source bytes and line index of a chunk are the same kind of buffer in both passes: the
// second pass borrows those of the first pass's chunks and gives them back, so that it touches
// no fresh memory for them.
void ConversionEngine::SwapChunkBuffers() {
  while (second_chunks_.size() < first_chunks_.size())
    second_chunks_.push_back(std::make_unique<SecondPassChunk>());
  for (std::size_t i = 0; i < first_chunks_.size(); ++i) {
    std::swap(first_chunks_[i]->source, second_chunks_[i]->source);
    std::swap(first_chunks_[i]->lines, second_chunks_[i]->lines);
  }
}

// The second pass reads the source again, unless its one window is still in the buffer, by
// the first pass's windows. It must read what the first pass read: the same size and time, and
// in the end the same bytes.
bool ConversionEngine::ReadSourceAgain() {
  if (stream_.WholeTextInWindow()) return true;
  return stream_.Open(fs_, request_.source, PassBufferBytes(), &window_ends_) == ReadStatus::Ok &&
         stream_.Stamp() == first_stamp_;
}

void ConversionEngine::SecondPass(FmcCommand& command, TextWriter& out) {
  extents_.Empty = true;
  if (DebugMode) {
    LayerIndexLookup lookup(layers_);
    const ResultCode code = ConvertInPlace(source_lines_, command, lookup, out);
    if (code != rc::kConverted) result_code_ = code;
    return;
  }
  const bool reread = !stream_.WholeTextInWindow();
  if (!ReadSourceAgain()) {
    result_code_ = StreamFailure();
    return;
  }
  const ResultCode code =
      threaded_ ? SecondPassThreaded(command, out) : SecondPassInline(command, out, reread);
  if (code != rc::kConverted) result_code_ = code;
}

// The inline pipeline of the second pass: each window is converted where the stream read it,
// the record handed on from window to window, every unit written straight to the target.
ResultCode ConversionEngine::ConvertInPlace(const TextLines& lines, FmcCommand& command,
                                            LayerIndexLookup& lookup, TextWriter& out) {
  return ConvertStretch(
      lines, command, command_lines_, layers_, lookup, out, extents_, [](const FmcCommand&) {},
      [this] { return EventsAskToStop(); });
}

ResultCode ConversionEngine::SecondPassInline(FmcCommand& command, TextWriter& out, bool reread) {
  LayerIndexLookup lookup(layers_);
  // A text of one window is still split in place from the first pass.
  if (!reread) return ConvertInPlace(window_lines_, command, lookup, out);
  return WholeTextReadAgain(DriveWindows([&] {
    window_lines_.AssignBorrowedContent(stream_.WindowData(), stream_.Bytes().size());
    return ConvertInPlace(window_lines_, command, lookup, out);
  }));
}

// The threaded pipeline of the second pass: each window is handed over as a chunk that a
// worker converts from the record the pass holds where the chunk begins, into recorded units;
// the chunks are written in order. A write failure before the end wins over a stop or a read
// problem found later, as in the inline pipeline.
ResultCode ConversionEngine::SecondPassThreaded(const FmcCommand& record, TextWriter& out) {
  ResultCode written = rc::kConverted;
  ResultCode read = rc::kConverted;
  SwapChunkBuffers();
  {
    OrderedPipeline<SecondPassChunk> pipeline(
        workers_, ChunkThreads(), second_chunks_,
        [this](SecondPassChunk& chunk) { ConvertChunk(chunk, layers_, StopRequested); },
        [&](SecondPassChunk& chunk) {
          written = WriteConvertedChunk(chunk, out, extents_);
          return written == rc::kConverted;
        });
    std::size_t index = 0;
    read = WholeTextReadAgain(DriveWindows([&] {
      // The windows are the first pass's; a text that changed meanwhile may end elsewhere.
      if (index >= chunk_starts_.size()) return rc::kSourceReadFailed;
      std::unique_ptr<SecondPassChunk> chunk = pipeline.NewItem();
      chunk->record = RecordAt(chunk_starts_[index++].texts_before, record);
      chunk->source.size = stream_.Bytes().size();
      if (!stream_.HandOverWindow(chunk->source.room, chunk->source.capacity))
        return rc::kSourceReadFailed;
      return pipeline.Submit(std::move(chunk)) ? rc::kConverted : rc::kStopped;
    }));
    pipeline.Finish();
  }
  SwapChunkBuffers();
  return written != rc::kConverted ? written : read;
}

// The one reading loop of every pass: take() does the pass's work on the stream's window (in
// place, or handing it over to a worker), then the stream moves on. With workers, the events and
// the stop request are polled here once per window; in place, take() polls them after every
// block. Returns kConverted after the last window, take()'s code when it ended the pass, or
// the read failure.
template <typename Take>
ResultCode ConversionEngine::DriveWindows(Take&& take) {
  for (;;) {
    const ResultCode code = take();
    if (code != rc::kConverted) return code;
    if (threaded_ && EventsAskToStop()) return rc::kStopped;
    if (!stream_.Next()) return stream_.Failed() ? StreamFailure() : rc::kConverted;
  }
}

// The second pass reads by the first pass's windows.
void ConversionEngine::NoteWindowEnd() {
  window_ends_.push_back(stream_.BytesBefore() + stream_.Bytes().size());
}

// After a second pass that ran to the end: it read what the first read, every byte and the
// same.
ResultCode ConversionEngine::WholeTextReadAgain(ResultCode code) const {
  if (code != rc::kConverted) return code;
  return ReadWhatTheFirstPassRead(stream_.Content()) ? rc::kConverted : rc::kSourceReadFailed;
}

bool ConversionEngine::ReadWhatTheFirstPassRead(const ContentHash& read) const {
  return read.Length() == first_content_.Length() && read.Value() == first_content_.Value();
}

// Every pass, after each block or window: the GUI's events, then whether a stop was asked for.
bool ConversionEngine::EventsAskToStop() {
  if (ProcessEvents) ProcessEvents();
  return StopRequested;
}

// Beyond this many workers the reading thread cannot keep more of them busy (it does about a
// seventh of a job's work), and every worker adds chunks on their way (about 2 MiB each).
unsigned ConversionEngine::ChunkThreads() const {
  constexpr unsigned kMostChunkThreads = 8;
  return std::min(ConversionThreads, kMostChunkThreads);
}

std::uint64_t ConversionEngine::ChunkedFrom() const {
  if (ChunkedFromBytes != kChunkedFromBytesByWorkers) return ChunkedFromBytes;
  constexpr unsigned kManyWorkers = 4;
  return ChunkThreads() >= kManyWorkers ? kChunkedFromBytesManyWorkers
                                        : kChunkedFromBytesFewWorkers;
}

// The chunks at the start and the end of a pass are shorter, so that the workers get going
// soon and the last chunks' conversion, which nothing overlaps, is short: an eighth of a chunk
// at the start, then as long as the text before them; a quarter of what is left near the end.
std::size_t ConversionEngine::ChunkWindowBytes(std::uint64_t first_byte) const {
  const std::uint64_t shortest = std::max<std::uint64_t>(ChunkBytes / 8, 1);
  const std::uint64_t size = stream_.Stamp().size;
  const std::uint64_t left = size > first_byte ? size - first_byte : 0;
  const std::uint64_t wanted = std::max(shortest, std::min(first_byte, left / 4));
  return static_cast<std::size_t>(std::min<std::uint64_t>(wanted, ChunkBytes));
}

// With workers the windows are the chunks, so they are kept to the chunk size.
std::size_t ConversionEngine::PassBufferBytes() const {
  return threaded_ ? std::min(SourceBufferBytes, ChunkBytes) : SourceBufferBytes;
}

}  // namespace korvane
