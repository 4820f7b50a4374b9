#pragma once

#include <QDialog>
#include <string>

#include "desktop/window_layer.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvane {

// "Add Ordner": asks for the folder whose tree of FMC files is added to the table.
class AddFolderWindow : public QDialog {
  Q_OBJECT

 public:
  explicit AddFolderWindow(QWidget* parent = nullptr);

  // Shows the window modally with the folder edit set to initial_text.
  AddFolderResult Run(const std::string& initial_text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* folder_label_;
  QLineEdit* folder_edit_;
  QPushButton* ok_button_;      // "OK"
  QPushButton* cancel_button_;  // "Abbrechen"
  bool confirmed_ = false;
};

}  // namespace korvane
