#pragma once

#include "drawing/drawing_look.h"

namespace korvane {

enum class PictureFormat { Png, Svg, Pdf };

// The paper of a PDF: a standard sheet, or a page as large as the drawing.
enum class Paper { A4, A3, Fit };

// How a drawing becomes a picture.
struct PictureOptions {
  // PNG: the longest side in pixels; SVG: the longest side of its canvas.
  int size = 1024;
  DrawingLook look = DrawingLook::Dark;
  Paper paper = Paper::A4;
  // PDF: the drawing at 1:scale with its units as millimetres, noted in a corner; 0 fits the
  // drawing to the paper.
  int scale = 0;
};

}  // namespace korvane
