#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvane {

// "Optionen": conversion options that nothing reads; all of them are disabled or hidden, so
// only "OK" and "Abbrechen" respond.
class OptionsWindow : public QDialog {
  Q_OBJECT

 public:
  explicit OptionsWindow(QWidget* parent = nullptr);

  void Run();
  // Set by "OK"; cleared whenever the window is shown. Nothing in the program reads it.
  bool Confirmed() const { return confirmed_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QGroupBox* GroupBox1;
  QGroupBox* RadioGroup1;
  QGroupBox* RadioGroup2;
  QCheckBox* CheckBox1;
  QGroupBox* GroupBox2;
  QCheckBox* CheckBox2;
  QLabel* Label1;
  QLineEdit* Edit1;
  QPushButton* Button3;
  QPushButton* Button4;
  bool confirmed_ = false;
};

}  // namespace korvane
