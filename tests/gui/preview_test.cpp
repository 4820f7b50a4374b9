// The DXF preview: drawings rendered offscreen and checked pixel by pixel, its zoom, pan and
// layer list, and the messages for files it cannot read.
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "conversion/conversion_engine.h"
#include "dialogs/text_bridge.h"
#include "gui_test_support.h"
#include "platform/file_system.h"
#include "preview/drawing_canvas.h"
#include "preview/preview_window.h"

using namespace korvane;
using namespace korvane::testing;

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);

// A DXF file as another program may write it: LF line ends, no tables, one polyline on layer
// "0" in red from (0, 0) to (10, 0), its first vertex with the given bulge.
std::string BulgedPolylineDxf(const std::string& bulge) {
  return "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n62\n1\n"
         "0\nVERTEX\n8\n0\n10\n0.0\n20\n0.0\n42\n" +
         bulge +
         "\n"
         "0\nVERTEX\n8\n0\n10\n10.0\n20\n0.0\n0\nSEQEND\n0\nENDSEC\n0\nEOF\n";
}

// How the canvas looks now.
QImage Render(PreviewWindow& window) {
  return window.Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QPointF DevicePoint(PreviewWindow& window, double x, double y) {
  const ViewTransform& view = window.Canvas()->Transform();
  return {view.DeviceX(x), view.DeviceY(y)};
}

// Whether a pixel within one pixel of the place has the colour: a one-pixel pen lands on one
// side of a place between two pixels.
bool ColourNear(const QImage& image, QPointF place, const QColor& colour) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint p(static_cast<int>(std::floor(place.x())) + dx,
                     static_cast<int>(std::floor(place.y())) + dy);
      if (image.valid(p) && image.pixelColor(p) == colour) return true;
    }
  }
  return false;
}

int CountColour(const QImage& image, const QColor& colour) {
  const QRgb wanted = colour.rgb();
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) count += line[x] == wanted ? 1 : 0;
  }
  return count;
}

// The smallest rectangle around every pixel that is not background.
QRect DrawnArea(const QImage& image, const QColor& background) {
  const QRgb field = background.rgb();
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] == field) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QListWidgetItem* LayerItem(PreviewWindow& window, const QString& name) {
  const QList<QListWidgetItem*> found = window.LayerList()->findItems(name, Qt::MatchExactly);
  return found.isEmpty() ? nullptr : found.front();
}

}  // namespace

class PreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void lineCircleAndPointInTheirColours();
  void bulgeSignChoosesTheSide_data();
  void bulgeSignChoosesTheSide();
  void opensZoomedToTheExtents();
  void hiddenLayerDrawsNothing();
  void wheelZoomsAboutThePointerHomeFitsAgain();
  void dragPansAndTheStatusLineShowsTheCoordinates();
  void unreadableFileGivesAMessage_data();
  void unreadableFileGivesAMessage();
  void cutOffFileShowsWhatWasRead();

 private:
  // Converts an FMC fixture with the engine into the temporary folder and opens its DXF.
  QString Convert(const QString& fixture);
  void Open(const QString& path);

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<PreviewWindow> window_;
};

void PreviewTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  window_ = std::make_unique<PreviewWindow>();
  window_->resize(900, 640);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void PreviewTest::cleanup() {
  window_.reset();
  dir_.reset();
}

QString PreviewTest::Convert(const QString& fixture) {
  auto fs = MakeNativeFileSystem();
  ConversionEngine engine(*fs);
  const QString target = dir_->filePath(QFileInfo(fixture).completeBaseName() + ".dxf");
  const std::string source = std::string(KORVANE_FIXTURES) + "/preview/" + ToBytes(fixture);
  const ResultCode code = engine.ConvertFile({source, ToBytes(target)}).code;
  if (code != 0) qWarning("conversion of %s ended with %d", qPrintable(fixture), code);
  return target;
}

void PreviewTest::Open(const QString& path) {
  window_->Open(ToBytes(path));
  QCoreApplication::processEvents();
}

void PreviewTest::lineCircleAndPointInTheirColours() {
  Open(Convert(QStringLiteral("line_circle_point.fmc")));
  QCOMPARE(window_->windowTitle(), QStringLiteral("Vorschau – line_circle_point.dxf"));
  QVERIFY(window_->Canvas()->Message().isEmpty());
  const QImage image = Render(*window_);
  // The red line along y = 0 from x 0 to 100.
  for (double x : {5.0, 25.0, 50.0, 95.0}) {
    QVERIFY2(ColourNear(image, DevicePoint(*window_, x, 0), kRed), qPrintable(QString::number(x)));
  }
  // The green circle about (50, 30) with radius 20: on it, not inside it.
  for (double angle = 0; angle < 360; angle += 45) {
    const double a = angle * std::numbers::pi / 180;
    QVERIFY2(ColourNear(image, DevicePoint(*window_, 50 + 20 * std::cos(a), 30 + 20 * std::sin(a)),
                        kGreen),
             qPrintable(QString::number(angle)));
  }
  QCOMPARE(image.pixelColor(DevicePoint(*window_, 50, 30).toPoint()),
           window_->Canvas()->Colours().background);
  // The yellow point as a small cross.
  QVERIFY(ColourNear(image, DevicePoint(*window_, 90, 40), kYellow));
  QVERIFY(ColourNear(image, DevicePoint(*window_, 90, 40) + QPointF(3, 0), kYellow));
  QVERIFY(ColourNear(image, DevicePoint(*window_, 90, 40) + QPointF(0, -3), kYellow));
}

void PreviewTest::bulgeSignChoosesTheSide_data() {
  QTest::addColumn<QString>("bulge");
  QTest::addColumn<double>("drawn_y");  // where the arc crosses x = 5
  QTest::addColumn<double>("empty_y");
  // Counter-clockwise from (0, 0) to (10, 0) passes below the chord, clockwise above it.
  QTest::newRow("+1: half circle below") << "1" << -5.0 << 5.0;
  QTest::newRow("-1: half circle above") << "-1" << 5.0 << -5.0;
  // tan(90 deg / 4): a quarter circle about (5, 5) or (5, -5) with radius 5 * sqrt(2), which
  // crosses x = 5 at 5 * sqrt(2) - 5 below or above the chord.
  const double sag = 5 * std::sqrt(2.0) - 5;
  QTest::newRow("+0.4142: quarter below") << "0.41421356" << -sag << sag;
  QTest::newRow("-0.4142: quarter above") << "-0.41421356" << sag << -sag;
}

void PreviewTest::bulgeSignChoosesTheSide() {
  QFETCH(QString, bulge);
  QFETCH(double, drawn_y);
  QFETCH(double, empty_y);
  const QString path = dir_->filePath(QStringLiteral("bulge.dxf"));
  WriteFile(path, BulgedPolylineDxf(ToBytes(bulge)));
  Open(path);
  const QImage image = Render(*window_);
  QVERIFY(ColourNear(image, DevicePoint(*window_, 5, drawn_y), kRed));
  QVERIFY(!ColourNear(image, DevicePoint(*window_, 5, empty_y), kRed));
  // Both ends meet the vertices.
  QVERIFY(ColourNear(image, DevicePoint(*window_, 0, 0), kRed));
  QVERIFY(ColourNear(image, DevicePoint(*window_, 10, 0), kRed));
}

void PreviewTest::opensZoomedToTheExtents() {
  Open(Convert(QStringLiteral("line_circle_point.fmc")));
  const QImage image = Render(*window_);
  const QRect drawn = DrawnArea(image, window_->Canvas()->Colours().background);
  // The extents, x 0 to 100 and y 0 to 50 (the circle's top), land where the pixels are.
  const QPointF low = DevicePoint(*window_, 0, 0);
  const QPointF high = DevicePoint(*window_, 100, 50);
  QVERIFY2(std::abs(drawn.left() - low.x()) <= 1.5, qPrintable(QString::number(drawn.left())));
  QVERIFY2(std::abs(drawn.right() - high.x()) <= 1.5, qPrintable(QString::number(drawn.right())));
  QVERIFY2(std::abs(drawn.top() - high.y()) <= 1.5, qPrintable(QString::number(drawn.top())));
  QVERIFY2(std::abs(drawn.bottom() - low.y()) <= 1.5, qPrintable(QString::number(drawn.bottom())));
  // The drawing is in the middle of the view and fills its width but for a small margin.
  const int left_margin = drawn.left();
  const int right_margin = image.width() - 1 - drawn.right();
  QVERIFY2(std::abs(left_margin - right_margin) <= 2,
           qPrintable(QStringLiteral("%1 %2").arg(left_margin).arg(right_margin)));
  QVERIFY(std::abs(drawn.top() - (image.height() - 1 - drawn.bottom())) <= 2);
  QVERIFY2(drawn.width() >= 0.9 * image.width() && drawn.width() < image.width(),
           qPrintable(QStringLiteral("%1 of %2").arg(drawn.width()).arg(image.width())));
}

void PreviewTest::hiddenLayerDrawsNothing() {
  Open(Convert(QStringLiteral("line_circle_point.fmc")));
  QStringList names;
  for (int row = 0; row < window_->LayerList()->count(); ++row)
    names << window_->LayerList()->item(row)->text();
  QCOMPARE(names,
           (QStringList{"0", "Korvane", "NC-Programm", "Konstruktion", "KONTUR", "BOHRUNG"}));
  QVERIFY(CountColour(Render(*window_), kGreen) > 0);

  QListWidgetItem* bohrung = LayerItem(*window_, QStringLiteral("BOHRUNG"));
  QVERIFY(bohrung != nullptr);
  bohrung->setCheckState(Qt::Unchecked);
  QImage image = Render(*window_);
  QCOMPARE(CountColour(image, kGreen), 0);
  QVERIFY(CountColour(image, kRed) > 0);
  QVERIFY(CountColour(image, kYellow) > 0);

  LayerItem(*window_, QStringLiteral("KONTUR"))->setCheckState(Qt::Unchecked);
  image = Render(*window_);
  QCOMPARE(CountColour(image, kRed) + CountColour(image, kYellow), 0);

  bohrung->setCheckState(Qt::Checked);
  QVERIFY(CountColour(Render(*window_), kGreen) > 0);
}

void PreviewTest::wheelZoomsAboutThePointerHomeFitsAgain() {
  Open(Convert(QStringLiteral("line_circle_point.fmc")));
  DrawingCanvas* canvas = window_->Canvas();
  const ViewTransform fitted = canvas->Transform();
  const QPointF pointer = DevicePoint(*window_, 25, 0);
  QWheelEvent wheel(pointer, canvas->mapToGlobal(pointer), {}, QPoint(0, 240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &wheel);
  QVERIFY(std::abs(canvas->Transform().Scale() / fitted.Scale() - 1.5625) < 1e-9);
  // The drawing point under the pointer stays there, and the line is still drawn through it.
  QVERIFY(std::abs(canvas->Transform().DrawingX(pointer.x()) - 25) < 1e-9);
  QVERIFY(ColourNear(Render(*window_), pointer, kRed));
  // Zoomed in, the circle's far side has left the view.
  QVERIFY(DevicePoint(*window_, 100, 0).x() > canvas->width());

  QTest::keyClick(canvas, Qt::Key_Home);
  QCOMPARE(canvas->Transform().Scale(), fitted.Scale());
  QCOMPARE(canvas->Transform().CentreX(), fitted.CentreX());
  QCOMPARE(canvas->Transform().CentreY(), fitted.CentreY());
}

void PreviewTest::dragPansAndTheStatusLineShowsTheCoordinates() {
  Open(Convert(QStringLiteral("line_circle_point.fmc")));
  DrawingCanvas* canvas = window_->Canvas();
  const QPointF before = DevicePoint(*window_, 50, 0);
  const QPoint start = before.toPoint();
  QTest::mouseMove(canvas, start);
  const ViewTransform& view = canvas->Transform();
  const QString shown = window_->PointerPosition()->text();
  const QRegularExpressionMatch numbers =
      QRegularExpression(QStringLiteral("^X: (-?[0-9.]+)   Y: (-?[0-9.]+)$")).match(shown);
  QVERIFY2(numbers.hasMatch(), qPrintable(shown));
  QVERIFY(std::abs(numbers.captured(1).toDouble() - view.DrawingX(start.x())) <= 0.1);
  QVERIFY(std::abs(numbers.captured(2).toDouble() - view.DrawingY(start.y())) <= 0.1);

  QTest::mousePress(canvas, Qt::LeftButton, {}, start);
  QTest::mouseMove(canvas, start + QPoint(40, 30));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + QPoint(40, 30));
  // The drawing moved with the pointer: (50, 0) is now under the release point.
  const QPointF moved = DevicePoint(*window_, 50, 0);
  QVERIFY(std::abs(moved.x() - (before.x() + 40)) < 1e-6);
  QVERIFY(std::abs(moved.y() - (before.y() + 30)) < 1e-6);
  QVERIFY(ColourNear(Render(*window_), moved, kRed));
}

void PreviewTest::unreadableFileGivesAMessage_data() {
  QTest::addColumn<QString>("name");  // empty: the temporary folder itself
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("create");
  QTest::addColumn<QString>("message");  // %1 is the path
  const QString cannot_read = QStringLiteral("Die Datei\n%1\nkann nicht gelesen werden.");
  const QString no_dxf = QStringLiteral("Die Datei\n%1\nenthält keine DXF-Zeichnung.");
  QTest::newRow("missing") << "fehlt.dxf" << QByteArray() << false << cannot_read;
  QTest::newRow("a folder") << "" << QByteArray() << false << cannot_read;
  QTest::newRow("empty") << "leer.dxf" << QByteArray() << true << no_dxf;
  QTest::newRow("plain text") << "text.dxf" << QByteArray("hallo\nwelt\n") << true << no_dxf;
  QTest::newRow("binary") << "binär.dxf" << QByteArray("\x00\x01\xff\xfe\x00SECTIO", 12) << true
                          << no_dxf;
  // A polyline that announces two thousand million vertices: refused before the library would
  // ask for the memory.
  QTest::newRow("hostile vertex count")
      << "zahl.dxf"
      << QByteArray(
             "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n2000000000\n70\n1\n10\n0\n20\n0\n"
             "0\nENDSEC\n0\nEOF\n")
      << true << QStringLiteral("Die Datei\n%1\nist zu groß, um gezeigt zu werden.");
}

void PreviewTest::unreadableFileGivesAMessage() {
  QFETCH(QString, name);
  QFETCH(QByteArray, content);
  QFETCH(bool, create);
  QFETCH(QString, message);
  // A drawing first, so that the message is seen to replace it.
  Open(Convert(QStringLiteral("line_circle_point.fmc")));
  const QString path = name.isEmpty() ? dir_->path() : dir_->filePath(name);
  if (create) WriteFile(path, content.toStdString());
  Open(path);
  QCOMPARE(window_->Canvas()->Message(), message.arg(path));
  QCOMPARE(window_->LayerList()->count(), 0);
  const QImage image = Render(*window_);
  // The message is written in the foreground colour, and nothing of a drawing is left.
  QVERIFY(CountColour(image, window_->Canvas()->Colours().foreground) > 20);
  QCOMPARE(CountColour(image, kRed) + CountColour(image, kGreen) + CountColour(image, kYellow), 0);
}

void PreviewTest::cutOffFileShowsWhatWasRead() {
  const std::string whole = ReadFile(Convert(QStringLiteral("line_circle_point.fmc")));
  // Up to the circle: the line is complete, the circle and the point are not there.
  const std::size_t circle = whole.find("CIRCLE");
  QVERIFY(circle != std::string::npos);
  const QString path = dir_->filePath(QStringLiteral("abgeschnitten.dxf"));
  WriteFile(path, whole.substr(0, circle));
  Open(path);
  QCOMPARE(
      window_->Canvas()->Notice(),
      QStringLiteral(
          "Die DXF-Datei ist unvollständig (ohne EOF): gezeigt wird, was gelesen werden konnte."));
  const QImage image = Render(*window_);
  QVERIFY(CountColour(image, kRed) > 0);
  QCOMPARE(CountColour(image, kGreen), 0);
}

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
