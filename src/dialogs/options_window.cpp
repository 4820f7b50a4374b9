/*
 * Builds a fixed-size tool window whose option controls get their starting states in the
 * constructor and are then disabled or hidden as whole groups. Run blocks until one of the two
 * buttons or the close box ends the modal loop. The only state that changes between showings is
 * the confirmation flag: showEvent clears it and the "OK" handler sets it, so it describes the
 * latest showing once Run has returned.
 */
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

// A group of radio items, named role + "_group", its items role + "_item_" + their index.
QGroupBox* AddRadioGroup(QWidget* parent, const char* role, const QRect& place,
                         const QStringList& items, int selected) {
  auto* group = new QGroupBox(parent);
  group->setObjectName(QString::fromLatin1(role) + QStringLiteral("_group"));
  group->setGeometry(place);
  auto* layout = new QVBoxLayout(group);
  // Being a child of the group box, the button group is destroyed together with it. It numbers the
  // items by their place in the list, starting at 0.
  auto* buttons = new QButtonGroup(group);
  for (int index = 0; index < items.size(); ++index) {
    auto* item = new QRadioButton(items[index], group);
    // For the role "source_windows" and index 1 this gives "source_windows_item_1".
    item->setObjectName(QStringLiteral("%1_item_%2").arg(QString::fromLatin1(role)).arg(index));
    // An index outside the list, such as -1, would leave all items unchecked.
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
  setObjectName(QStringLiteral("options_window"));
  setWindowTitle(QStringLiteral("Optionen"));
  setFont(TahomaFont());
  FixClientSize(*this, 462, 314);

  source_data_group_ = new QGroupBox(QStringLiteral("Quelldaten"), this);
  source_data_group_->setObjectName(QStringLiteral("source_data_group"));
  source_data_group_->setGeometry(8, 8, 446, 200);
  // Places are relative to the enclosing box. The two inner groups cover 8 to 218 and 228 to 438,
  // which leaves 10 pixels between them and fits the box's width of 446.
  source_windows_group_ =
      AddRadioGroup(source_data_group_, "source_windows", QRect(8, 20, 210, 105),
                    {QStringLiteral("aus allen Fenstern  übersetzen"),
                     QStringLiteral("nur aus CAD-Fenster"), QStringLiteral("nur aus CAM-Fenster")},
                    0);
  source_elements_group_ =
      AddRadioGroup(source_data_group_, "source_elements", QRect(228, 20, 210, 105),
                    {QStringLiteral("alle Elemente übersetzen"),
                     QStringLiteral("CAD-Elemente übersetzen"),
                     QStringLiteral("CAM-Elemente übersetzen")},
                    1);
  keep_layers_box_ = AddTickedBox(source_data_group_, "keep_layers_box",
                                  QStringLiteral("Layer beibehalten"), QRect(16, 140, 200, 17));
  // Disabling a parent disables its children as well, so both radio groups and the tick box stop
  // responding while still showing their checked states.
  source_data_group_->setEnabled(false);

  colours_group_ = new QGroupBox(QStringLiteral("Farben (Vordergrund)"), this);
  colours_group_->setObjectName(QStringLiteral("colours_group"));
  colours_group_->setGeometry(8, 214, 300, 90);
  generate_colours_box_ = AddTickedBox(colours_group_, "generate_colours_box",
                                       QStringLiteral("Farben generieren"), QRect(16, 22, 200, 17));
  cam_colour_label_ = new QLabel(QStringLiteral("CAM-Farbe"), colours_group_);
  cam_colour_label_->setObjectName(QStringLiteral("cam_colour_label"));
  cam_colour_label_->move(16, 52);
  cam_colour_edit_ = new QLineEdit(colours_group_);
  cam_colour_edit_->setObjectName(QStringLiteral("cam_colour_edit"));
  cam_colour_edit_->setGeometry(96, 48, 60, 21);
  QPalette aqua = cam_colour_edit_->palette();
  aqua.setColor(QPalette::Base, QColor(0, 255, 255));
  cam_colour_edit_->setPalette(aqua);
  // This is the edit's own setting, apart from the group's below: enabling the group again would
  // still leave the edit disabled.
  cam_colour_edit_->setEnabled(false);
  colours_group_->setEnabled(false);
  colours_group_->setVisible(false);

  ok_button_ = new QPushButton(QStringLiteral("OK"), this);
  ok_button_->setObjectName(QStringLiteral("ok_button"));
  ok_button_->setGeometry(290, 280, 75, 25);
  ok_button_->setDefault(true);
  cancel_button_ = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel_button_->setObjectName(QStringLiteral("cancel_button"));
  cancel_button_->setGeometry(379, 280, 75, 25);
  // The flag is set before accept() closes the window, so it already holds when exec() returns to
  // the caller.
  connect(ok_button_, &QPushButton::clicked, this, [this] {
    confirmed_ = true;
    accept();
  });
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
}

void OptionsWindow::Run() { exec(); }

void OptionsWindow::showEvent(QShowEvent* event) {
  // Without this, "OK" in one showing followed by "Abbrechen" in the next would still report true,
  // because the reject path does not touch the flag.
  confirmed_ = false;
  CentreOnScreen(*this);
  QDialog::showEvent(event);
}

}  // namespace korvane
