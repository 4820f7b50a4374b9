#include "overwrite_prompt.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "dialogs/text_bridge.h"
#include "dialogs/window_style.h"

namespace korvane {
namespace {

QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, int left) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(left, 95, 105, 25);
  return button;
}

}  // namespace

OverwritePrompt::OverwritePrompt(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("TForm5"));
  setWindowTitle(QStringLiteral("Dateischreibfehler"));
  setFont(TahomaFont());
  FixClientSize(*this, 604, 136);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(8, 8, 586, 65);
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setFocusPolicy(Qt::NoFocus);
  UseButtonFaceBackground(*Memo1);

  Button1 = AddButton(this, "Button1", QStringLiteral("Überschreiben"), 97);
  Button2 = AddButton(this, "Button2", QStringLiteral("Alle überschreiben"), 225);
  Button3 = AddButton(this, "Button3", QStringLiteral("Überspringen"), 369);
  Button4 = AddButton(this, "Button4", QStringLiteral("Abbrechen"), 489);
  Button3->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, [this] { Answer(OverwriteAnswer::Overwrite); });
  connect(Button2, &QPushButton::clicked, this, [this] { Answer(OverwriteAnswer::OverwriteAll); });
  connect(Button3, &QPushButton::clicked, this, [this] { Answer(OverwriteAnswer::Skip); });
  connect(Button4, &QPushButton::clicked, this, [this] { Answer(OverwriteAnswer::Cancel); });
}

OverwriteAnswer OverwritePrompt::Run(const std::string& memo_text) {
  Memo1->setPlainText(DisplayText(memo_text));
  exec();
  return answer_.value_or(OverwriteAnswer::Cancel);
}

void OverwritePrompt::reject() { Answer(OverwriteAnswer::Cancel); }

void OverwritePrompt::showEvent(QShowEvent* event) {
  answer_.reset();
  CentreOnScreen(*this);
  QDialog::showEvent(event);
  Button3->setFocus();
}

void OverwritePrompt::closeEvent(QCloseEvent* event) {
  // The close box and Alt+F4 give no answer, so they do nothing.
  if (answer_.has_value()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void OverwritePrompt::Answer(OverwriteAnswer answer) {
  answer_ = answer;
  done(QDialog::Accepted);
}

}  // namespace korvane
