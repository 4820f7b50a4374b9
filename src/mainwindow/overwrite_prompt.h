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

  // Shows the window modally with its message holding text (lines ended by CR LF).
  OverwriteAnswer Run(const std::string& text);

 public slots:
  // Escape lands here: it answers "Abbrechen", the cancel button.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Answer(OverwriteAnswer answer);

  QPlainTextEdit* message_text_;
  QPushButton* overwrite_button_;      // "Überschreiben"
  QPushButton* overwrite_all_button_;  // "Alle überschreiben"
  QPushButton* skip_button_;           // "Überspringen"
  QPushButton* cancel_button_;         // "Abbrechen"
  std::optional<OverwriteAnswer> answer_;
};

}  // namespace korvane
