#include "add_folder_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/text_bridge.h"
#include "dialogs/window_style.h"

namespace korvane {

AddFolderWindow::AddFolderWindow(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("TForm4"));
  setWindowTitle(QStringLiteral("Add Ordner"));
  setFont(TahomaFont());
  FixClientSize(*this, 614, 119);

  Label1 = new QLabel(QStringLiteral(
                          "Alle FMC-Dateien  dieses Ordners und aller Unterordner  zur Tabelle "
                          "hinzufügen ( C:\\FMC\\ ) :"),
                      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);
  Label1->move(16, 13);

  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setGeometry(16, 32, 577, 21);

  Button3 = new QPushButton(QStringLiteral("OK"), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setGeometry(425, 72, 75, 25);
  Button3->setDefault(true);
  Button4 = new QPushButton(QStringLiteral("Abbrechen"), this);
  Button4->setObjectName(QStringLiteral("Button4"));
  Button4->setGeometry(520, 72, 73, 25);
  Button4->setAutoDefault(false);

  connect(Button3, &QPushButton::clicked, this, [this] {
    confirmed_ = true;
    accept();
  });
  // Escape rejects the dialog as well, which is what this button does.
  connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
}

AddFolderResult AddFolderWindow::Run(const std::string& initial_text) {
  Edit1->setText(FromBytes(initial_text));
  exec();
  return {confirmed_, ToBytes(Edit1->text())};
}

void AddFolderWindow::showEvent(QShowEvent* event) {
  // Cleared on every showing, so that the close box counts as not confirmed.
  confirmed_ = false;
  Edit1->setFocus();
  CentreOnScreen(*this);
  QDialog::showEvent(event);
}

}  // namespace korvane
