/*
 * Builds a modal help dialog once in the constructor, after which Run can load a new text and show
 * it as often as needed. Run blocks in exec() until "OK" or the close box ends the modal loop.
 * Each showing passes through showEvent, which centres the window before Qt's own handling.
 */
#include "help_window.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/text_bridge.h"
#include "dialogs/window_style.h"

namespace korvane {

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("help_window"));
  setWindowTitle(QStringLiteral("Hilfe"));
  setFont(TahomaFont());
  FixClientSize(*this, 559, 329);

  help_text_ = new QPlainTextEdit(this);
  help_text_->setObjectName(QStringLiteral("help_text"));
  help_text_->setReadOnly(true);
  help_text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  UseButtonFaceBackground(*help_text_);

  button_strip_ = new QWidget(this);
  button_strip_->setObjectName(QStringLiteral("button_strip"));
  button_strip_->setFixedHeight(39);
  ok_button_ = new QPushButton(QStringLiteral("OK"), button_strip_);
  ok_button_->setObjectName(QStringLiteral("ok_button"));
  ok_button_->setFixedSize(75, 25);
  auto* strip = new QHBoxLayout(button_strip_);
  strip->setContentsMargins(0, 0, 0, 0);
  strip->addWidget(ok_button_, 0, Qt::AlignCenter);
  connect(ok_button_, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The stretch of 1 hands the pane all the height the fixed strip leaves: 329 - 39 = 290 pixels.
  layout->addWidget(help_text_, 1);
  layout->addWidget(button_strip_);
}

void HelpWindow::Run(const std::string& text) {
  // Plain text keeps characters such as < and & literal, where an HTML setter would read them as
  // markup.
  help_text_->setPlainText(DisplayText(text));
  exec();
}

void HelpWindow::showEvent(QShowEvent* event) {
  CentreOnScreen(*this);
  QDialog::showEvent(event);
}

}  // namespace korvane
