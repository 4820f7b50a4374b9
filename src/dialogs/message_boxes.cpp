/*
 * Runs two kinds of message box modally, each living on the stack until its function returns. Both
 * add their own buttons instead of Qt's standard ones, which fixes the German captions whatever
 * the system language.
 */
#include "message_boxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include "dialogs/text_bridge.h"

namespace korvane {

void ShowPlainMessage(QWidget* parent, const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), DisplayText(text),
                  QMessageBox::NoButton, parent);
  box.setObjectName(QStringLiteral("MessageBox"));
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

bool AskConfirmation(QWidget* parent, const std::string& text, ConfirmButtons buttons) {
  const bool ok_pair = buttons == ConfirmButtons::OkCancel;
  QMessageBox box(QMessageBox::Question, QStringLiteral("Bestätigen"), DisplayText(text),
                  QMessageBox::NoButton, parent);
  box.setObjectName(QStringLiteral("ConfirmationBox"));
  // The ampersands make J and N the mnemonic keys of the pair.
  QPushButton* yes = box.addButton(ok_pair ? QStringLiteral("OK") : QStringLiteral("&Ja"),
                                   QMessageBox::AcceptRole);
  QPushButton* no = box.addButton(ok_pair ? QStringLiteral("Abbrechen") : QStringLiteral("&Nein"),
                                  QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  // Comparing pointers works only while the box exists, since it owns both buttons. The answer is
  // therefore taken before the function returns.
  return box.clickedButton() == yes;
}

}  // namespace korvane
