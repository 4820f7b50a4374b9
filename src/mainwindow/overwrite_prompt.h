#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "desktop/window_layer.h"

class QPlainTextEdit;
class QPushButton;

namespace korvane {

// "Dateischreibfehler": the target of a job exists; overwrite it, overwrite all, skip it, or
// cancel the run. The window closes only through one of these four answers.
class OverwritePrompt : public QDialog {
  Q_OBJECT

 public:
  explicit OverwritePrompt(QWidget* parent = nullptr);

  // Shows the window modally with Memo1 holding memo_text (lines ended by CR LF).
  OverwriteAnswer Run(const std::string& memo_text);

 public slots:
  // Escape lands here: it answers "Abbrechen", the cancel button.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Answer(OverwriteAnswer answer);

  QPlainTextEdit* Memo1;
  QPushButton* Button1;  // "Überschreiben"
  QPushButton* Button2;  // "Alle überschreiben"
  QPushButton* Button3;  // "Überspringen"
  QPushButton* Button4;  // "Abbrechen"
  std::optional<OverwriteAnswer> answer_;
};

}  // namespace korvane
