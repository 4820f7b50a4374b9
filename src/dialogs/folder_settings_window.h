#pragma once

#include <QDialog>

#include "desktop/window_layer.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace korvane {

// "Ordnereeinstellungen": the target-folder rule. It enables the edits by the selected mode
// and tells its caller whether the user confirmed with "Speichern".
class FolderSettingsWindow : public QDialog {
  Q_OBJECT

 public:
  explicit FolderSettingsWindow(QWidget* parent = nullptr);

  // Fills the edits and the radio group, shows the window modally and returns what it holds
  // when it closes.
  FolderSettingsResult Run(const FolderSettingsValues& initial);

  // The selected radio item, 0..2, or -1 when none is selected.
  int SelectedIndex() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetValues(const FolderSettingsValues& values);
  void EnableFolderEdits();
  void Confirm();
  void ShowHelp();

  QLineEdit* source_folder_edit_;
  QLineEdit* target_folder_edit_;
  QGroupBox* target_mode_group_;
  QButtonGroup* mode_buttons_;
  QPushButton* cancel_button_;  // "Abbrechen"
  QPushButton* save_button_;    // "Speichern"
  QPushButton* help_button_;    // "Hilfe"
  bool confirmed_ = false;
};

}  // namespace korvane
