#pragma once

#include <QMainWindow>
#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace korvane {

class DrawingCanvas;

// The preview of a DXF file: the drawing beside a list of its layers, whose check boxes hide and
// show them, and a status line with the drawing coordinates under the pointer. A file that
// cannot be read shows why in place of the drawing.
class PreviewWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit PreviewWindow(QWidget* parent = nullptr);

  // Reads the file (bytes of its path as the system holds them) and shows it; the window's
  // caption names it.
  void Open(const std::string& dxf_path);

  DrawingCanvas* Canvas() const { return canvas_; }
  QListWidget* LayerList() const { return layers_; }
  QLabel* PointerPosition() const { return position_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowPointer(double x, double y);
  void LayerChecked(QListWidgetItem* item);

  DrawingCanvas* canvas_ = nullptr;
  QListWidget* layers_ = nullptr;
  QLabel* position_ = nullptr;
  QLabel* summary_ = nullptr;
};

// "Vorschau – NAME.dxf": the caption of the preview of that file.
QString PreviewCaption(const std::string& dxf_path);

}  // namespace korvane
