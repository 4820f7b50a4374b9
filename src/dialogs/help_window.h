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
  QPlainTextEdit* Memo1;
  QWidget* Panel1;
  QPushButton* Button1;
};

}  // namespace korvane
