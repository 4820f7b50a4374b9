/*
 * Builds the help text from two fixed blocks of lines with the name of the run log between them,
 * so the text can name whichever log file the caller passes in.
 */
#include "short_description.h"

namespace korvane {

std::string ShortDescriptionText(const std::string& log_file_name) {
  // The last entry leads into the log file name and the first entry of after_log finishes that
  // sentence, so lines added at the end of this block would split it.
  const char* const before_log[] = {
      "",
      "Mit diesem Programm können bestimmte Bestandteile von FMC- Dateien konvertiert und",
      "in DXF- Dateien gespeichert werden.",
      "",
      "",
      "Bedienung:",
      "- mit Cursortasten in der Tabelle navigieren,",
      "- Space Ändert den Status einer Zelle,",
      "- Entf löscht eine Zeile,",
      "- Einfg fügt am Ende der Tabelle einen oder mehrere Einträge  hinzu (wie \"Add\",",
      "  im Öffnen-Dialog können mehrere Dateien zugleich ausgewählt werden!),",
      "",
      "- mit \"Start\" beginnt die Konvertierung aller markierten FMC-Dateien,",
      "- mit \"Stop\" oder ESC kann abgebrochen werden.",
      "",
      "",
      "Korvane kann z.Z. folgende Elemente mit Angabe von absoluten Parametern",
      "(z.B. X=3,836) konvertieren:",
      " [NCAD400] Gerade",
      " [NCAD403] Kreisbogen",
      " [NCAD404] Punkt",
      "",
      "Bevorzugt werden Kreisbögen in 2D-Polylinien umgesetzt.",
      "Durch die Verwendung von Polylinien wird garantiert, dass",
      "Anfangs- und Endpunkt des Kreisbogens exakt passen",
      "(keine Rundungsfehler / keine offenen Konturen).",
      "Ausnahme sind Vollkreise ohne Angabe eines Bahnpunktes.",
      "Diese werden in Vollkreise mit Mittelpunkt- und Radius- Angabe",
      "umgesetzt.",
      "",
      "Weiterhin werden Layer und Farben in die DXF-Datei übertragen.",
      "",
      "",
      "Um Fehlern beim Konvertieren auf die Spur zu kommen, kann die Datei",
  };
  const char* const after_log[] = {
      "zu Rate gezogen werden. Es handelt sich um eine Textdatei, welche mit jedem",
      "Neustart des Programmes überschrieben wird(!). ",
      "",
  };
  std::string text;
  // CR LF goes after each entry, so an empty string yields a blank line. The loop takes its length
  // from the array, and lines can be added or removed without changing a count.
  for (const char* line : before_log) text.append(line).append("\r\n");
  // The name gets a line of its own and is inserted unchanged.
  text.append(">> ").append(log_file_name).append(" <<\r\n");
  for (const char* line : after_log) text.append(line).append("\r\n");
  return text;
}

}  // namespace korvane
