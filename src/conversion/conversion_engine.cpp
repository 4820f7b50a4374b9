#include "conversion_engine.h"

#include <memory>
#include <string_view>

#include "arc_output.h"
#include "dxf_document.h"
#include "fmc_reader.h"
#include "platform/file_system.h"
#include "platform/path_style.h"

namespace korvane {
namespace {

// A phase marked as gated runs only while no failure above 10 has been recorded.
bool PhaseMayRun(std::int32_t fehlerstatus) { return fehlerstatus <= 10; }

void ContourEndMark() { AddContourElement(0, false, true, 0, 0, 0, 0, 0); }

bool RadiusMode(const TFmcBefehl& c) { return c.HasRadius && c.Radius != 0; }

// The contour and CAM commands go to the contour hook; none of them writes anything.
void DispatchContourCommand(const TFmcBefehl& c) {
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
      AddContourElement(c.Code == 1102 ? 2 : 3, RadiusMode(c), false, c.StartX, c.StartY,
                        c.CentreX, c.CentreY, c.Radius);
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
    case 1000: case 1001: case 1100: case 1101: case 1102: case 1103:
    case 2000: case 2001: case 2101: case 2102: case 2103:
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
  Fehlerstatus = 0;
  JobExtents = Extents{};

  if (CheckTargetOnly) {
    if (fs_.CanOpenForReading(job_target_)) Fehlerstatus = 12;
    return;
  }

  TFmcBefehl command;
  if (PhaseMayRun(Fehlerstatus)) ReadSource();
  if (PhaseMayRun(Fehlerstatus) && SourceLines.size() < 3) Fehlerstatus = 55;
  if (PhaseMayRun(Fehlerstatus)) InitLayerTable(Layers);
  if (PhaseMayRun(Fehlerstatus)) FirstPass(command);

  if (PhaseMayRun(Fehlerstatus)) {
    const std::string_view folder = FolderPart(job_target_);
    if (folder.empty() || !fs_.CreateFolders(std::string(folder))) Fehlerstatus = 70;
  }

  // A target that is the source itself would be truncated by the create and removed by the
  // clean-up: refuse it before anything is written, and never delete it.
  bool target_is_source = false;
  std::unique_ptr<TextWriter> out;
  if (PhaseMayRun(Fehlerstatus)) {
    target_is_source = fs_.IsSameFile(SourceFileName, job_target_);
    IoResult created = 0;
    if (!target_is_source) out = fs_.CreateText(job_target_, created);
    if (!out) Fehlerstatus = 60;
  }

  auto record = [this](std::int32_t code) {
    if (code != 0) Fehlerstatus = code;
  };
  if (PhaseMayRun(Fehlerstatus)) record(WriteDxfHead(*out, GeneratorComment, SecondComment));
  for (const TLayer& layer : Layers.Layers) {
    if (!PhaseMayRun(Fehlerstatus)) break;
    if (!layer.Name.empty()) record(WriteLayerEntry(*out, layer));
  }
  if (PhaseMayRun(Fehlerstatus)) record(WriteEntitiesStart(*out));
  if (PhaseMayRun(Fehlerstatus)) SecondPass(command, *out);
  if (PhaseMayRun(Fehlerstatus)) ContourEndMark();
  if (PhaseMayRun(Fehlerstatus)) record(WriteDxfEnd(*out));

  if (out && out->Close() != 0 && PhaseMayRun(Fehlerstatus)) Fehlerstatus = 67;
  out.reset();

  if (Fehlerstatus >= 10 && !DebugMode && !target_is_source) fs_.DeleteFile(job_target_);

  if (PhaseMayRun(Fehlerstatus)) record(PatchExtents(fs_, job_target_, JobExtents));
}

void ConversionEngine::ReadSource() {
  SourceLines.clear();
  const ReadStatus status = fs_.ReadTextLines(SourceFileName, SourceLines);
  if (!SourceLines.empty()) LastSourceLine = std::string(SourceLines[SourceLines.size() - 1]);
  switch (status) {
    case ReadStatus::Ok:
      break;
    case ReadStatus::OpenFailed:
      SourceLines.clear();
      Fehlerstatus = 50;
      break;
    case ReadStatus::ReadFailed:
      Fehlerstatus = 51;
      break;
    case ReadStatus::CloseFailed:
      Fehlerstatus = 52;
      break;
  }
}

// Only the layers are collected here, so the blocks are skimmed; the record still leaves this
// pass as a full read would have left it, since the second pass goes on from there.
void ConversionEngine::FirstPass(TFmcBefehl& command) {
  std::int32_t line_index = 0;
  SkimmedValues skimmed;
  while (SkimNextCommand(SourceLines, line_index, CommandLines, command, skimmed) &&
         Fehlerstatus == 0) {
    if (ProcessEvents) ProcessEvents();
    if (StopRequested) Fehlerstatus = 11;
    if (command.Code == fmc_code::kLayer) RegisterLayer(Layers, command);
  }
  SettleSkimmedValues(skimmed, command);
  ApplyColourFallback(Layers);
}

void ConversionEngine::SecondPass(TFmcBefehl& command, TextWriter& out) {
  JobExtents.Empty = true;
  LayerIndexLookup layers(Layers);
  std::int32_t line_index = 0;
  while (ReadNextCommand(SourceLines, line_index, CommandLines, command) && Fehlerstatus == 0) {
    if (ProcessEvents) ProcessEvents();
    if (StopRequested) Fehlerstatus = 11;
    ActOnCommand(command, layers, out);
  }
}

void ConversionEngine::ActOnCommand(const TFmcBefehl& command, LayerIndexLookup& layers,
                                    TextWriter& out) {
  const std::int32_t layer_index = layers.Find(command);
  const std::string_view layer_name = Layers.Layers[layer_index].Name;
  std::int32_t code = 0;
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
  if (code != 0) Fehlerstatus = code;
}

const char* FehlerstatusMessage(std::int32_t code) {
  if (code == 0) return "Datei wurde fehlerfrei konvertiert!";
  if (code == 10 || code == 11) return "Konvertierung durch Benutzer abgebrochen! ";
  if (code == 12) return "Zieldatei bereits vorhanden! ";
  if (code >= 50 && code <= 52) return "Fehler beim Lesen der Quelldatei!";
  if (code == 55) return "Quelldatei hat weniger als 3 Zeilen!";
  if (code >= 60 && code <= 67) return "Fehler beim Schreiben der DXF-Datei!";
  if (code == 70 || code == 71) return "Fehler! Kann Zielordner nicht erstellen!";
  if (code >= 80 && code <= 86) return "Fehler beim Schreiben der DXF-Datei!";
  return "Unbekannter Fehler!";
}

std::string ConversionEngine::StatusText() const {
  std::string text = "Fehlerstatus: " + std::to_string(Fehlerstatus) + "\r\n";
  text += " Quelldatei: " + SourceFileName + "\r\n";
  text += " Zieldatei:  " + job_target_ + "\r\n";
  text += std::string(" ") + FehlerstatusMessage(Fehlerstatus) + "\r\n";
  if (Fehlerstatus >= 20) text += "(" + LastSourceLine + ")\r\n";
  return text;
}

}  // namespace korvane
