/*
 * Asks modally what to do about an existing target and returns the choice. Run() sets the message
 * and blocks in exec(); showing the window clears the previous answer, and the buttons and Escape
 * all end in Answer(). The stored answer, not the dialog's result code, carries the choice and
 * decides whether a close event is accepted.
 */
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
  // With this width the rightmost button, at 489, ends at 594, level with the message box (8 +
  // 586).
  button->setGeometry(left, 95, 105, 25);
  return button;
}

}  // namespace

OverwritePrompt::OverwritePrompt(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("overwrite_prompt"));
  setWindowTitle(QStringLiteral("Dateischreibfehler"));
  setFont(TahomaFont());
  FixClientSize(*this, 604, 136);

  message_text_ = new QPlainTextEdit(this);
  message_text_->setObjectName(QStringLiteral("message_text"));
  message_text_->setGeometry(8, 8, 586, 65);
  message_text_->setReadOnly(true);
  message_text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  message_text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  message_text_->setFocusPolicy(Qt::NoFocus);
  UseButtonFaceBackground(*message_text_);

  overwrite_button_ = AddButton(this, "overwrite_button", QStringLiteral("Überschreiben"), 97);
  overwrite_all_button_ =
      AddButton(this, "overwrite_all_button", QStringLiteral("Alle überschreiben"), 225);
  skip_button_ = AddButton(this, "skip_button", QStringLiteral("Überspringen"), 369);
  cancel_button_ = AddButton(this, "cancel_button", QStringLiteral("Abbrechen"), 489);
  skip_button_->setDefault(true);
  connect(overwrite_button_, &QPushButton::clicked, this,
          [this] { Answer(OverwriteAnswer::Overwrite); });
  connect(overwrite_all_button_, &QPushButton::clicked, this,
          [this] { Answer(OverwriteAnswer::OverwriteAll); });
  connect(skip_button_, &QPushButton::clicked, this, [this] { Answer(OverwriteAnswer::Skip); });
  connect(cancel_button_, &QPushButton::clicked, this, [this] { Answer(OverwriteAnswer::Cancel); });
}

OverwriteAnswer OverwritePrompt::Run(const std::string& text) {
  message_text_->setPlainText(DisplayText(text));
  exec();
  // If exec() ends without an answer, the caller gets Cancel, so nothing is overwritten by
  // default.
  return answer_.value_or(OverwriteAnswer::Cancel);
}

void OverwritePrompt::reject() { Answer(OverwriteAnswer::Cancel); }

void OverwritePrompt::showEvent(QShowEvent* event) {
  answer_.reset();
  CentreOnScreen(*this);
  QDialog::showEvent(event);
  // The window is reused, so focus could still be on the button clicked last time; Enter must
  // start out on "Überspringen".
  skip_button_->setFocus();
}

// QDialog::closeEvent is not called, because it would call reject() and turn the close box into
// Cancel.
void OverwritePrompt::closeEvent(QCloseEvent* event) {
  // The close box and Alt+F4 give no answer, so they do nothing.
  if (answer_.has_value()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void OverwritePrompt::Answer(OverwriteAnswer answer) {
  // Set before done(), so that the answer is in place when the window closes and Run() reads it.
  answer_ = answer;
  done(QDialog::Accepted);
}

}  // namespace korvane
