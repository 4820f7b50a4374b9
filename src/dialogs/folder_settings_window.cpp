/*
 * Shows a modal dialog for the source folder, the target folder and one of three target modes. Run
 * fills the widgets, waits for the dialog to close and reads the widgets back, with a flag telling
 * whether the user saved. The selected mode decides which folder edits are enabled, worked out at
 * each show and again at each click on a mode.
 */
#include "folder_settings_window.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "desktop/folder_settings_rules.h"
#include "dialogs/message_boxes.h"
#include "dialogs/text_bridge.h"
#include "dialogs/window_style.h"

namespace korvane {
namespace {

// A folder edit with its caption above it, named role + "_edit" and role + "_label".
QLineEdit* AddLabeledEdit(QWidget* parent, const char* role, const QString& label, int top) {
  // Returns only the edit; parent owns both widgets. The edit starts 16 pixels below the caption,
  // so top 8 puts it at 24 to 45, clear of the next pair at 52.
  auto* caption = new QLabel(label, parent);
  caption->setObjectName(QString::fromLatin1(role) + QStringLiteral("_label"));
  caption->move(8, top);
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(role) + QStringLiteral("_edit"));
  edit->setGeometry(8, top + 16, 480, 21);
  caption->setBuddy(edit);
  return edit;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, int top) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(413, top, 75, 25);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a folder edit
  // would then press one of them.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

FolderSettingsWindow::FolderSettingsWindow(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("folder_settings_window"));
  setWindowTitle(QStringLiteral("Ordnereeinstellungen"));
  setFont(SansSerifFont());
  // The positions below are fixed pixels that rely on this size: edits and buttons both end at x =
  // 488, leaving a margin of 8.
  FixClientSize(*this, 496, 234);

  source_folder_edit_ = AddLabeledEdit(this, "source_folder", QStringLiteral("Quellordner:"), 8);
  target_folder_edit_ = AddLabeledEdit(this, "target_folder", QStringLiteral("Zielordner:"), 52);

  target_mode_group_ = new QGroupBox(QStringLiteral("Zielordner"), this);
  target_mode_group_->setObjectName(QStringLiteral("target_mode_group"));
  target_mode_group_->setGeometry(8, 104, 385, 121);
  auto* items = new QVBoxLayout(target_mode_group_);
  mode_buttons_ = new QButtonGroup(this);
  const QString captions[] = {
      QStringLiteral("(1) Zielordner = Ordner der Quelldatei"),
      QStringLiteral("(2) Zielordner absolut"),
      QStringLiteral("(3) Erstelle automatisch Unterordner im Zielordner"),
  };
  for (int index = 0; index < 3; ++index) {
    auto* item = new QRadioButton(captions[index], target_mode_group_);
    item->setObjectName(QStringLiteral("target_mode_item_%1").arg(index));
    items->addWidget(item);
    // The button id equals the mode index, so checkedId can be returned as mode_index without a
    // translation.
    mode_buttons_->addButton(item, index);
  }
  // idClicked is emitted for user clicks but not for setChecked, so filling the window from code
  // does not pass through here; showEvent covers that case.
  connect(mode_buttons_, &QButtonGroup::idClicked, this, [this] { EnableFolderEdits(); });

  help_button_ = AddButton(this, "help_button", QStringLiteral("Hilfe"), 112);
  cancel_button_ = AddButton(this, "cancel_button", QStringLiteral("Abbrechen"), 152);
  save_button_ = AddButton(this, "save_button", QStringLiteral("Speichern"), 192);
  connect(help_button_, &QPushButton::clicked, this, [this] { ShowHelp(); });
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
  connect(save_button_, &QPushButton::clicked, this, [this] { Confirm(); });
}

// The values must be set before exec, because showEvent derives the enabled edits from the
// selected mode. The edited texts come back even after a cancel, so the caller has to look at
// confirmed first.
FolderSettingsResult FolderSettingsWindow::Run(const FolderSettingsValues& initial) {
  SetValues(initial);
  exec();
  return {confirmed_,
          {ToBytes(source_folder_edit_->text()), ToBytes(target_folder_edit_->text()),
           SelectedIndex()}};
}

// checkedId gives -1 when no button is checked, the same value that mode_index uses for none.
int FolderSettingsWindow::SelectedIndex() const { return mode_buttons_->checkedId(); }

void FolderSettingsWindow::SetValues(const FolderSettingsValues& values) {
  source_folder_edit_->setText(FromBytes(values.source_folder));
  target_folder_edit_->setText(FromBytes(values.target_folder));
  // An index without a button, such as -1, yields null and leads to the branch that clears the
  // selection.
  QAbstractButton* item = mode_buttons_->button(values.mode_index);
  if (item != nullptr) {
    item->setChecked(true);
  } else {
    // An exclusive group cannot uncheck its last button; lift the rule for a moment.
    mode_buttons_->setExclusive(false);
    for (QAbstractButton* button : mode_buttons_->buttons()) button->setChecked(false);
    mode_buttons_->setExclusive(true);
  }
}

void FolderSettingsWindow::showEvent(QShowEvent* event) {
  // Clearing the flag at each show keeps an earlier save from counting when the window is shown
  // again and then cancelled.
  confirmed_ = false;
  EnableFolderEdits();
  CentreOnScreen(*this);
  QDialog::showEvent(event);
}

void FolderSettingsWindow::EnableFolderEdits() {
  const FolderEditEnabling enabling = FolderEditsEnabled(SelectedIndex());
  source_folder_edit_->setEnabled(enabling.source_folder);
  target_folder_edit_->setEnabled(enabling.target_folder);
}

void FolderSettingsWindow::Confirm() {
  // Set before accept ends the exec call in Run; closing by any path that skips this method leaves
  // the flag false.
  confirmed_ = true;
  accept();
}

void FolderSettingsWindow::ShowHelp() { ShowPlainMessage(this, FolderSettingsHelpText()); }

}  // namespace korvane
