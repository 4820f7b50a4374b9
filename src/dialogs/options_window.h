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
  QGroupBox* source_data_group_;
  QGroupBox* source_windows_group_;
  QGroupBox* source_elements_group_;
  QCheckBox* keep_layers_box_;
  QGroupBox* colours_group_;
  QCheckBox* generate_colours_box_;
  QLabel* cam_colour_label_;
  QLineEdit* cam_colour_edit_;
  QPushButton* ok_button_;
  QPushButton* cancel_button_;
  bool confirmed_ = false;
};

}  // namespace korvane
