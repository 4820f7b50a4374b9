#pragma once

#include <QDialog>
#include <string>

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace korvane {

// "Hilfe": the short description in a read-only pane above an "OK" strip.
class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Replaces the whole text (lines ended by CR LF) and shows the window modally.
  void Run(const std::string& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPlainTextEdit* help_text_;
  QWidget* button_strip_;
  QPushButton* ok_button_;
};

}  // namespace korvane
