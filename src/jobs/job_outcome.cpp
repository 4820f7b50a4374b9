#include "job_outcome.h"

#include "conversion/conversion_engine.h"

namespace korvane {

void ApplyJobOutcome(JobStatusCells& cells, std::int32_t Fehlerstatus) {
  if (Fehlerstatus <= 0) {
    cells.Markiert.clear();
    cells.Abgearbeitet = "A";
    cells.Fehler.clear();
  } else {
    cells.Fehler = "E";
  }
}

bool ConvertBatchJob(ConversionEngine& engine, bool& overwrite_all,
                     const std::function<OverwriteAnswer()>& ask_overwrite) {
  bool overwrite = false;
  if (!overwrite_all) {
    engine.CheckTargetOnly = true;
    engine.ConvertFile();
    if (engine.Fehlerstatus == 12) {
      switch (ask_overwrite()) {
        case OverwriteAnswer::Ueberschreiben:
          overwrite = true;
          break;
        case OverwriteAnswer::AlleUeberschreiben:
          overwrite = true;
          overwrite_all = true;
          break;
        case OverwriteAnswer::Ueberspringen:
          break;
        case OverwriteAnswer::Abbrechen:
          engine.StopRequested = true;
          engine.Fehlerstatus = 10;
          break;
      }
    }
  }
  if (engine.Fehlerstatus != 0 && !overwrite && !overwrite_all) return false;
  engine.CheckTargetOnly = false;
  engine.ConvertFile();
  return true;
}

}  // namespace korvane
