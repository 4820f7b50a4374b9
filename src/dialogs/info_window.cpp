#include "info_window.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "dialogs/clickable_label.h"
#include "dialogs/text_bridge.h"
#include "dialogs/window_style.h"

namespace korvane {
namespace {

const QColor kCream(255, 251, 240);
const QColor kDarkBlue(0, 0, 123);
const QColor kDarkRed(123, 0, 0);
constexpr int kLabelLeft = 88;
constexpr int kLabelWidth = 273;

// A drawing sheet with a line and an arc: what the program turns FMC data into.
QPixmap InfoPicture() {
  QPixmap picture(32, 32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(0, 0, 31, 31);
  painter.setPen(QPen(Qt::red, 2));
  painter.drawLine(5, 26, 26, 26);
  painter.setPen(QPen(QColor(0, 128, 0), 2));
  painter.drawArc(QRect(6, 6, 20, 20), 0, 180 * 16);
  return picture;
}

template <typename Label>
Label* AddLabel(QWidget* parent, const char* name, int top) {
  auto* label = new Label(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(kLabelLeft, top, kLabelWidth, 17);
  label->setAlignment(Qt::AlignCenter);
  label->setTextFormat(Qt::PlainText);
  return label;
}

void StyleAsLink(QLabel& label) {
  QFont font = label.font();
  font.setUnderline(true);
  label.setFont(font);
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, kDarkRed);
  label.setPalette(palette);
  label.setCursor(Qt::PointingHandCursor);
}

}  // namespace

InfoWindow::InfoWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormInfo"));
  setWindowTitle(QStringLiteral("Info"));
  setFont(SansSerifFont());
  FixClientSize(*this, 556, 464);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kCream);
  setPalette(palette);
  setAutoFillBackground(true);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(8, 8, 65, 65);
  QPalette panel = Panel1->palette();
  panel.setColor(QPalette::Window, kDarkBlue);
  Panel1->setPalette(panel);
  Panel1->setAutoFillBackground(true);
  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(16, 16, 32, 32);
  Image1->setPixmap(InfoPicture());

  LabelVersion = AddLabel<QLabel>(this, "LabelVersion", 16);
  LabelDatum = AddLabel<QLabel>(this, "LabelDatum", 40);
  LabelAutor = AddLabel<QLabel>(this, "LabelAutor", 64);
  LabelAutorEMail = AddLabel<ClickableLabel>(this, "LabelAutorEMail", 88);
  LabelAutorHome = AddLabel<ClickableLabel>(this, "LabelAutorHome", 112);
  StyleAsLink(*LabelAutorEMail);
  StyleAsLink(*LabelAutorHome);
  connect(LabelAutorEMail, &ClickableLabel::clicked, this, [this] {
    if (open_mail_) open_mail_();
  });
  connect(LabelAutorHome, &ClickableLabel::clicked, this, [this] {
    if (open_home_page_) open_home_page_();
  });

  Button1 = new QPushButton(QStringLiteral("Weiter"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(465, 428, 75, 25);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

void InfoWindow::SetLinkHandlers(std::function<void()> open_mail,
                                 std::function<void()> open_home_page) {
  open_mail_ = std::move(open_mail);
  open_home_page_ = std::move(open_home_page);
}

void InfoWindow::FillLabels(const InfoLabelTexts& texts) {
  LabelVersion->setText(FromBytes(texts.version));
  LabelDatum->setText(FromBytes(texts.date));
  LabelAutor->setText(FromBytes(texts.author));
  LabelAutorEMail->setText(FromBytes(texts.mail));
  LabelAutorHome->setText(FromBytes(texts.home));
}

void InfoWindow::Run() { exec(); }

void InfoWindow::showEvent(QShowEvent* event) {
  CentreOnScreen(*this);
  QDialog::showEvent(event);
}

}  // namespace korvane
