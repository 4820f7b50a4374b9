/*
 * Lays out a fixed-size modal information dialog with a small picture drawn in code, five centred
 * label lines and one closing button. The labels start empty, so FillLabels has to run before Run
 * for them to show anything. The two link labels only forward their clicks to the callbacks stored
 * by SetLinkHandlers; the window opens nothing itself. Clicking a link does not close the dialog.
 */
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
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so a
  // span of 180 * 16 = 2880 draws the upper half of the circle.
  painter.drawArc(QRect(6, 6, 20, 20), 0, 180 * 16);
  return picture;
}

// Label has to be QLabel or a class derived from it. Returning the concrete type lets the
// constructor connect to ClickableLabel's own signal without a cast.
template <typename Label>
Label* AddLabel(QWidget* parent, const char* name, int top) {
  auto* label = new Label(parent);
  label->setObjectName(QString::fromLatin1(name));
  // The callers space their tops 24 pixels apart, so a height of 17 leaves gaps of 7 pixels
  // between the lines.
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
  setObjectName(QStringLiteral("info_window"));
  setWindowTitle(QStringLiteral("Info"));
  setFont(SansSerifFont());
  FixClientSize(*this, 556, 464);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kCream);
  setPalette(palette);
  setAutoFillBackground(true);

  logo_frame_ = new QWidget(this);
  logo_frame_->setObjectName(QStringLiteral("logo_frame"));
  logo_frame_->setGeometry(8, 8, 65, 65);
  QPalette panel = logo_frame_->palette();
  panel.setColor(QPalette::Window, kDarkBlue);
  logo_frame_->setPalette(panel);
  // A child widget does not fill its background by default; without this the dark blue would not
  // show around the logo.
  logo_frame_->setAutoFillBackground(true);
  info_logo_ = new QLabel(logo_frame_);
  info_logo_->setObjectName(QStringLiteral("info_logo"));
  info_logo_->setGeometry(16, 16, 32, 32);
  info_logo_->setPixmap(InfoPicture());

  version_label_ = AddLabel<QLabel>(this, "version_label", 16);
  date_label_ = AddLabel<QLabel>(this, "date_label", 40);
  author_label_ = AddLabel<QLabel>(this, "author_label", 64);
  mail_link_ = AddLabel<ClickableLabel>(this, "mail_link", 88);
  home_page_link_ = AddLabel<ClickableLabel>(this, "home_page_link", 112);
  StyleAsLink(*mail_link_);
  StyleAsLink(*home_page_link_);
  // The member is looked up at each click, so handlers may be set or replaced after construction.
  // The test matters because calling an empty std::function throws; with no handler a click does
  // nothing.
  connect(mail_link_, &ClickableLabel::clicked, this, [this] {
    if (open_mail_) open_mail_();
  });
  connect(home_page_link_, &ClickableLabel::clicked, this, [this] {
    if (open_home_page_) open_home_page_();
  });

  continue_button_ = new QPushButton(QStringLiteral("Weiter"), this);
  continue_button_->setObjectName(QStringLiteral("continue_button"));
  continue_button_->setGeometry(465, 428, 75, 25);
  connect(continue_button_, &QPushButton::clicked, this, &QDialog::accept);
}

void InfoWindow::SetLinkHandlers(std::function<void()> open_mail,
                                 std::function<void()> open_home_page) {
  open_mail_ = std::move(open_mail);
  open_home_page_ = std::move(open_home_page);
}

void InfoWindow::FillLabels(const InfoLabelTexts& texts) {
  version_label_->setText(FromBytes(texts.version));
  date_label_->setText(FromBytes(texts.date));
  author_label_->setText(FromBytes(texts.author));
  mail_link_->setText(FromBytes(texts.mail));
  home_page_link_->setText(FromBytes(texts.home));
}

void InfoWindow::Run() { exec(); }

void InfoWindow::showEvent(QShowEvent* event) {
  CentreOnScreen(*this);
  QDialog::showEvent(event);
}

}  // namespace korvane
