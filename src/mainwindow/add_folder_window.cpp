/*
 * Builds a fixed-size dialog around one path edit and reports its text together with whether OK
 * was pressed. Run fills the edit and blocks in exec(); showing the window resets confirmed_, and
 * the OK handler sets it before Run reads it. One window can therefore be run repeatedly.
 */
#include "add_folder_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/text_bridge.h"
#include "dialogs/window_style.h"

namespace korvane {

// The child widgets get this dialog as parent, so Qt deletes them with it and the member pointers
// own nothing.
AddFolderWindow::AddFolderWindow(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("add_folder_window"));
  setWindowTitle(QStringLiteral("Add Ordner"));
  setFont(TahomaFont());
  FixClientSize(*this, 614, 119);

  folder_label_ = new QLabel(
      QStringLiteral("Alle FMC-Dateien  dieses Ordners und aller Unterordner  zur Tabelle "
                     "hinzufügen ( C:\\FMC\\ ) :"),
      this);
  folder_label_->setObjectName(QStringLiteral("folder_label"));
  folder_label_->setTextFormat(Qt::PlainText);
  folder_label_->move(16, 13);

  folder_edit_ = new QLineEdit(this);
  folder_edit_->setObjectName(QStringLiteral("folder_edit"));
  folder_edit_->setGeometry(16, 32, 577, 21);

  ok_button_ = new QPushButton(QStringLiteral("OK"), this);
  ok_button_->setObjectName(QStringLiteral("ok_button"));
  ok_button_->setGeometry(425, 72, 75, 25);
  ok_button_->setDefault(true);
  cancel_button_ = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel_button_->setObjectName(QStringLiteral("cancel_button"));
  cancel_button_->setGeometry(520, 72, 73, 25);
  // Without this the button would become the default one on getting the focus, and Enter would no
  // longer mean OK.
  cancel_button_->setAutoDefault(false);

  connect(ok_button_, &QPushButton::clicked, this, [this] {
    // The only place that sets the flag, so every other way of closing leaves it false.
    confirmed_ = true;
    accept();
  });
  // Escape rejects the dialog as well, which is what this button does.
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
}

AddFolderResult AddFolderWindow::Run(const std::string& initial_text) {
  folder_edit_->setText(FromBytes(initial_text));
  exec();
  // The text comes back even after a cancel, so callers must look at the flag first.
  return {confirmed_, ToBytes(folder_edit_->text())};
}

void AddFolderWindow::showEvent(QShowEvent* event) {
  // Cleared on every showing, so that the close box counts as not confirmed.
  confirmed_ = false;
  folder_edit_->setFocus();
  CentreOnScreen(*this);
  QDialog::showEvent(event);
}

}  // namespace korvane
