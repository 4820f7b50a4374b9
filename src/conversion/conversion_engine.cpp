#include "conversion_engine.h"

#include <memory>
#include <string_view>

#include "arc_output.h"
#include "dxf_document.h"
#include "dxf_entities.h"
#include "fmc_reader.h"
#include "platform/file_system.h"
#include "platform/path_style.h"
#include "result_code.h"

namespace korvane {
namespace {

namespace rc = result_code;

void ContourEndMark() { AddContourElement(0, false, true, 0, 0, 0, 0, 0); }

bool RadiusMode(const FmcCommand& c) { return c.HasRadius && c.Radius != 0; }

// The contour and CAM commands go to the contour hook; none of them writes anything.
void DispatchContourCommand(const FmcCommand& c) {
  if (!c.Complete) {
    ContourEndMark();
    return;
  }
  switch (c.Code) {
    case 1000:
    case 1100:
    case 2000:
      AddContourElement(0, false, false, c.StartX, c.StartY, 0, 0, 0);
      break;
    case 1101:
      AddContourElement(1, false, false, c.StartX, c.StartY, 0, 0, 0);
      break;
    case 1102:
    case 1103:
      AddContourElement(c.Code == 1102 ? 2 : 3, RadiusMode(c), false, c.StartX, c.StartY, c.CentreX,
                        c.CentreY, c.Radius);
      break;
    case 2101:
      AddContourElement(0, false, false, c.EndX, c.EndY, 0, 0, 0);
      break;
    case 2102:
    case 2103:
      AddContourElement(c.Code == 2102 ? 2 : 3, RadiusMode(c), false, c.EndX, c.EndY, c.CentreX,
                        c.CentreY, c.Radius);
      break;
    default:
      ContourEndMark();
      break;
  }
}

bool IsContourCommand(std::int32_t code) {
  switch (code) {
    case 1000:
    case 1001:
    case 1100:
    case 1101:
    case 1102:
    case 1103:
    case 2000:
    case 2001:
    case 2101:
    case 2102:
    case 2103:
      return true;
    default:
      return false;
  }
}

}  // namespace

void AddContourElement(std::int32_t, bool, bool, double, double, double, double, double) {}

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
  const ReadStatus status = stream_.Open(fs_, SourceFileName, SourceBufferBytes);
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
  for (;;) {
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
  LayerIndexLookup layers(Layers);
  if (!DebugMode && !ReadSourceAgain()) {
    result_code = rc::kSourceReadFailed;
    return;
  }
  const TextLines& window = DebugMode ? SourceLines : stream_.Window();
  for (;;) {
    std::int32_t line_index = 0;
    while (ReadNextCommand(window, line_index, CommandLines, command) && result_code == 0) {
      if (ProcessEvents) ProcessEvents();
      if (StopRequested) result_code = rc::kStopped;
      ActOnCommand(command, layers, out);
    }
    if (DebugMode || result_code != 0) break;
    if (!stream_.Next()) {
      const ContentHash& read = stream_.Content();
      if (stream_.Failed() || read.Length() != first_content_.Length() ||
          read.Value() != first_content_.Value()) {
        result_code = rc::kSourceReadFailed;
      }
      break;
    }
  }
}

void ConversionEngine::ActOnCommand(const FmcCommand& command, LayerIndexLookup& layers,
                                    TextWriter& out) {
  const std::int32_t layer_index = layers.Find(command);
  const std::string_view layer_name = Layers.Layers[layer_index].Name;
  ResultCode code = rc::kConverted;
  switch (command.Code) {
    case fmc_code::kLine:
    case fmc_code::kArc:
    case fmc_code::kPoint:
      if (!command.Complete) {
        ContourEndMark();
      } else if (command.Code == fmc_code::kLine) {
        code = WriteLineEntity(out, command, layer_name, JobExtents);
      } else if (command.Code == fmc_code::kArc) {
        code = WriteArcEntity(out, command, layer_name, JobExtents);
      } else {
        code = WritePointEntity(out, command, layer_name, JobExtents);
      }
      break;
    default:
      if (IsContourCommand(command.Code)) DispatchContourCommand(command);
      break;
  }
  // An entity's write failure replaces a stop recorded in the same block.
  if (code != rc::kConverted) result_code = code;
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
