#include "options_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/window_style.h"

namespace korvane {
namespace {

QGroupBox* AddRadioGroup(QWidget* parent, const char* name, const QRect& place,
                         const QStringList& items, int selected) {
  auto* group = new QGroupBox(parent);
  group->setObjectName(QString::fromLatin1(name));
  group->setGeometry(place);
  auto* layout = new QVBoxLayout(group);
  auto* buttons = new QButtonGroup(group);
  for (int index = 0; index < items.size(); ++index) {
    auto* item = new QRadioButton(items[index], group);
    item->setObjectName(QStringLiteral("%1Item%2").arg(QString::fromLatin1(name)).arg(index));
    item->setChecked(index == selected);
    buttons->addButton(item, index);
    layout->addWidget(item);
  }
  return group;
}

QCheckBox* AddTickedBox(QWidget* parent, const char* name, const QString& text,
                        const QRect& place) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(place);
  box->setChecked(true);
  return box;
}

}  // namespace

OptionsWindow::OptionsWindow(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("TForm3"));
  setWindowTitle(QStringLiteral("Optionen"));
  setFont(TahomaFont());
  FixClientSize(*this, 462, 314);

  GroupBox1 = new QGroupBox(QStringLiteral("Quelldaten"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(8, 8, 446, 200);
  RadioGroup1 =
      AddRadioGroup(GroupBox1, "RadioGroup1", QRect(8, 20, 210, 105),
                    {QStringLiteral("aus allen Fenstern  übersetzen"),
                     QStringLiteral("nur aus CAD-Fenster"), QStringLiteral("nur aus CAM-Fenster")},
                    0);
  RadioGroup2 = AddRadioGroup(GroupBox1, "RadioGroup2", QRect(228, 20, 210, 105),
                              {QStringLiteral("alle Elemente übersetzen"),
                               QStringLiteral("CAD-Elemente übersetzen"),
                               QStringLiteral("CAM-Elemente übersetzen")},
                              1);
  CheckBox1 = AddTickedBox(GroupBox1, "CheckBox1", QStringLiteral("Layer beibehalten"),
                           QRect(16, 140, 200, 17));
  GroupBox1->setEnabled(false);

  GroupBox2 = new QGroupBox(QStringLiteral("Farben (Vordergrund)"), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  GroupBox2->setGeometry(8, 214, 300, 90);
  CheckBox2 = AddTickedBox(GroupBox2, "CheckBox2", QStringLiteral("Farben generieren"),
                           QRect(16, 22, 200, 17));
  Label1 = new QLabel(QStringLiteral("CAM-Farbe"), GroupBox2);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(16, 52);
  Edit1 = new QLineEdit(GroupBox2);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setGeometry(96, 48, 60, 21);
  QPalette aqua = Edit1->palette();
  aqua.setColor(QPalette::Base, QColor(0, 255, 255));
  Edit1->setPalette(aqua);
  Edit1->setEnabled(false);
  GroupBox2->setEnabled(false);
  GroupBox2->setVisible(false);

  Button3 = new QPushButton(QStringLiteral("OK"), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setGeometry(290, 280, 75, 25);
  Button3->setDefault(true);
  Button4 = new QPushButton(QStringLiteral("Abbrechen"), this);
  Button4->setObjectName(QStringLiteral("Button4"));
  Button4->setGeometry(379, 280, 75, 25);
  connect(Button3, &QPushButton::clicked, this, [this] {
    confirmed_ = true;
    accept();
  });
  connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
}

void OptionsWindow::Run() { exec(); }

void OptionsWindow::showEvent(QShowEvent* event) {
  confirmed_ = false;
  CentreOnScreen(*this);
  QDialog::showEvent(event);
}

}  // namespace korvane
