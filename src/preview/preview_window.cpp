/*
 * Shows one DXF file at a time, with the layer list on the left and the canvas on the right. Open
 * reads the file, fills the list and hands the canvas the drawing, or just a message when there is
 * none to show. From then on the two sides talk through signals: a changed check box reaches the
 * canvas as a layer index, and pointer moves on the canvas come back as text for the status bar.
 * Rows of the list and layers of the drawing share one numbering.
 */
#include "preview_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QStatusBar>
#include <memory>

#include "dialogs/text_bridge.h"
#include "drawing/dxf_preview_reader.h"
#include "drawing/pointer_position.h"
#include "platform/path_style.h"
#include "preview/drawing_canvas.h"

namespace korvane {
namespace {

// The pen is one pixel wide, so a rectangle of 11 by 11 from the origin covers pixels 0 to 11 and
// lies just inside the 12 pixel swatch.
QIcon ColourSwatch(const QColor& colour) {
  QPixmap swatch(12, 12);
  swatch.fill(colour);
  QPainter frame(&swatch);
  frame.setPen(Qt::gray);
  frame.drawRect(0, 0, 11, 11);
  return QIcon(swatch);
}

}  // namespace

QString PreviewCaption(const std::string& dxf_path) {
  return QStringLiteral("Vorschau – ") +
         FromBytes(std::string(FileNamePart(dxf_path, NativePathStyle())));
}

PreviewWindow::PreviewWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("PreviewWindow"));
  setWindowFlag(Qt::Window);
  auto* split = new QSplitter(this);
  layers_ = new QListWidget(split);
  layers_->setObjectName(QStringLiteral("LayerList"));
  canvas_ = new DrawingCanvas(split);
  split->addWidget(layers_);
  split->addWidget(canvas_);
  // Index 1 is the canvas, because the list was added first; it takes the extra width when the
  // window grows.
  split->setStretchFactor(1, 1);
  split->setSizes({180, 720});
  setCentralWidget(split);

  position_ = new QLabel(this);
  position_->setObjectName(QStringLiteral("PointerPosition"));
  summary_ = new QLabel(this);
  statusBar()->addWidget(position_, 1);
  statusBar()->addPermanentWidget(summary_);
  resize(900, 640);

  connect(canvas_, &DrawingCanvas::PointerMoved, this, &PreviewWindow::ShowPointer);
  connect(canvas_, &DrawingCanvas::PointerLeft, position_, &QLabel::clear);
  connect(layers_, &QListWidget::itemChanged, this, &PreviewWindow::LayerChecked);
}

void PreviewWindow::Open(const std::string& dxf_path) {
  setWindowTitle(PreviewCaption(dxf_path));
  PreviewReadResult read = ReadPreviewDrawing(dxf_path);
  const QString message = FromBytes(PreviewReadMessage(read.status, dxf_path));

  // Filling the list emits itemChanged, which would reach LayerChecked and switch layers while the
  // canvas still has the previous content.
  const QSignalBlocker quiet(layers_);
  layers_->clear();
  position_->clear();
  // An incomplete drawing is still shown, with the message as its notice. Other failures leave the
  // list and both labels empty.
  if (read.status != PreviewReadStatus::Ok && read.status != PreviewReadStatus::Incomplete) {
    summary_->clear();
    canvas_->ShowMessage(message);
    return;
  }
  auto drawing = std::make_shared<const PreviewDrawing>(std::move(read.drawing));
  // Items are appended in layer order, unsorted, so row n stands for layer n; LayerChecked depends
  // on it.
  for (const PreviewLayer& layer : drawing->layers) {
    auto* item = new QListWidgetItem(ColourSwatch(GroupColour(layer.aci, canvas_->Colours())),
                                     FromBytes(layer.name), layers_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(layer.initially_visible ? Qt::Checked : Qt::Unchecked);
  }
  summary_->setText(QStringLiteral("%1 Elemente, %2 Layer")
                        .arg(drawing->entity_count)
                        .arg(drawing->layers.size()));
  // The pointer is moved away here, so the summary above has to read the drawing first.
  canvas_->SetDrawing(std::move(drawing), message);
  canvas_->setFocus();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
  // Home fits the drawing wherever the focus is.
  if (event->key() == Qt::Key_Home) {
    canvas_->FitToExtents();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void PreviewWindow::ShowPointer(double x, double y) {
  position_->setText(FromBytes(PointerPositionText(x, y, canvas_->Transform().Scale())));
}

// Unticking the third row calls SetLayerVisible(2, false).
void PreviewWindow::LayerChecked(QListWidgetItem* item) {
  canvas_->SetLayerVisible(layers_->row(item), item->checkState() == Qt::Checked);
}

}  // namespace korvane
