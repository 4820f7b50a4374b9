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

QLineEdit* AddLabeledEdit(QWidget* parent, const char* name, const QString& label, int top) {
  auto* caption = new QLabel(label, parent);
  caption->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
  caption->move(8, top);
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(8, top + 16, 480, 21);
  caption->setBuddy(edit);
  return edit;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, int top) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(413, top, 75, 25);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

FolderSettingsWindow::FolderSettingsWindow(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("TFormOrdner"));
  setWindowTitle(QStringLiteral("Ordnereeinstellungen"));
  setFont(SansSerifFont());
  FixClientSize(*this, 496, 234);

  LabeledEditQuelle = AddLabeledEdit(this, "LabeledEditQuelle", QStringLiteral("Quellordner:"), 8);
  LabeledEditZiel = AddLabeledEdit(this, "LabeledEditZiel", QStringLiteral("Zielordner:"), 52);

  RadioGroupZielordner = new QGroupBox(QStringLiteral("Zielordner"), this);
  RadioGroupZielordner->setObjectName(QStringLiteral("RadioGroupZielordner"));
  RadioGroupZielordner->setGeometry(8, 104, 385, 121);
  auto* items = new QVBoxLayout(RadioGroupZielordner);
  mode_buttons_ = new QButtonGroup(this);
  const QString captions[] = {
      QStringLiteral("(1) Zielordner = Ordner der Quelldatei"),
      QStringLiteral("(2) Zielordner absolut"),
      QStringLiteral("(3) Erstelle automatisch Unterordner im Zielordner"),
  };
  for (int index = 0; index < 3; ++index) {
    auto* item = new QRadioButton(captions[index], RadioGroupZielordner);
    item->setObjectName(QStringLiteral("RadioGroupZielordnerItem%1").arg(index));
    items->addWidget(item);
    mode_buttons_->addButton(item, index);
  }
  connect(mode_buttons_, &QButtonGroup::idClicked, this, [this] { RadioGroupZielordnerClick(); });

  Button3 = AddButton(this, "Button3", QStringLiteral("Hilfe"), 112);
  Button1 = AddButton(this, "Button1", QStringLiteral("Abbrechen"), 152);
  Button2 = AddButton(this, "Button2", QStringLiteral("Speichern"), 192);
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

FolderSettingsResult FolderSettingsWindow::Run(const FolderSettingsValues& initial) {
  SetValues(initial);
  exec();
  return {confirmed_,
          {ToBytes(LabeledEditQuelle->text()), ToBytes(LabeledEditZiel->text()), SelectedIndex()}};
}

int FolderSettingsWindow::SelectedIndex() const { return mode_buttons_->checkedId(); }

void FolderSettingsWindow::SetValues(const FolderSettingsValues& values) {
  LabeledEditQuelle->setText(FromBytes(values.source_folder));
  LabeledEditZiel->setText(FromBytes(values.target_folder));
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
  confirmed_ = false;
  RadioGroupZielordnerClick();
  CentreOnScreen(*this);
  QDialog::showEvent(event);
}

void FolderSettingsWindow::RadioGroupZielordnerClick() {
  const FolderEditEnabling enabling = FolderEditsEnabled(SelectedIndex());
  LabeledEditQuelle->setEnabled(enabling.source_folder);
  LabeledEditZiel->setEnabled(enabling.target_folder);
}

void FolderSettingsWindow::Button2Click() {
  confirmed_ = true;
  accept();
}

void FolderSettingsWindow::Button3Click() { ShowPlainMessage(this, FolderSettingsHelpText()); }

}  // namespace korvane
