/*
 * Turns a job's numeric result code into German text. StatusText builds the multi-line report and
 * takes its message line from ResultMessage, which tests single codes and inclusive ranges and
 * returns a string literal, so callers never free it. Neither function keeps state between calls.
 */
#include "result_code.h"

namespace korvane {

namespace rc = result_code;

namespace {

bool InRange(ResultCode code, ResultCode first, ResultCode last) {
  return code >= first && code <= last;
}

}  // namespace

// Whole ranges share a message, also the numbers in them that no phase sets (53, 61, 71, ...).
const char* ResultMessage(ResultCode code) {
  if (code == rc::kConverted) return "Datei wurde fehlerfrei konvertiert!";
  if (code == rc::kCancelledAtPrompt || code == rc::kStopped) {
    return "Konvertierung durch Benutzer abgebrochen! ";
  }
  if (code == rc::kTargetExists) return "Zieldatei bereits vorhanden! ";
  if (InRange(code, rc::kSourceOpenFailed, rc::kSourceCloseFailed)) {
    return "Fehler beim Lesen der Quelldatei!";
  }
  if (code == rc::kSourceTooShort) return "Quelldatei hat weniger als 3 Zeilen!";
  // Two ranges, 60 to 67 and 80 to 86, because the folder codes between them have their own
  // message: 64 matches the first, 70 neither.
  if (InRange(code, rc::kTargetCreateFailed, rc::kTargetCloseFailed) ||
      InRange(code, rc::kLineWriteFailed, rc::kLayerEntryWriteFailed)) {
    return "Fehler beim Schreiben der DXF-Datei!";
  }
  if (InRange(code, rc::kTargetFolderFailed, rc::kTargetFolderFailed + 1)) {
    return "Fehler! Kann Zielordner nicht erstellen!";
  }
  // Reached by codes outside every test above, such as 13 or 90.
  return "Unbekannter Fehler!";
}

std::string StatusText(ResultCode code, std::string_view source, std::string_view target,
                       std::string_view last_source_line) {
  std::string text = "Fehlerstatus: " + std::to_string(code) + "\r\n";
  text.append(" Quelldatei: ").append(source).append("\r\n");
  text.append(" Zieldatei:  ").append(target).append("\r\n");
  text.append(" ").append(ResultMessage(code)).append("\r\n");
  // Code 55 adds the line in parentheses, 12 does not; an empty last line still gives "()".
  if (ShowsLastSourceLine(code)) text.append("(").append(last_source_line).append(")\r\n");
  return text;
}

}  // namespace korvane
