// Qt's own texts in German: standard buttons and the file dialog, and English when the
// translation is missing.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "mainwindow/qt_translations.h"

using namespace korvane;

namespace {

QString CancelButtonText() {
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  return box.button(QDialogButtonBox::Cancel)->text();
}

}  // namespace

class QtTranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  // In this order: the missing translation first, while nothing is installed yet.
  void missingTranslationLeavesEnglish();
  void germanButtonsAndFileDialog();
};

void QtTranslationsTest::missingTranslationLeavesEnglish() {
  QVERIFY(!LoadGermanQtTexts(*QCoreApplication::instance(),
                             QStringLiteral("/nonexistent/translations")));
  QCOMPARE(CancelButtonText(), QStringLiteral("Cancel"));
}

void QtTranslationsTest::germanButtonsAndFileDialog() {
  QVERIFY2(LoadGermanQtTexts(*QCoreApplication::instance(), QtTranslationsFolder()),
           qPrintable(QtTranslationsFolder()));
  QCOMPARE(CancelButtonText(), QStringLiteral("Abbrechen"));
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  QStringList texts;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
  for (const QPushButton* button : dialog.findChildren<QPushButton*>()) texts << button->text();
  QVERIFY2(texts.contains(QStringLiteral("Abbrechen")), qPrintable(texts.join(", ")));
  QVERIFY2(texts.contains(QStringLiteral("Suchen in:")), qPrintable(texts.join(", ")));
}

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
