#pragma once

#include <string>
#include <vector>

#include "drawing/preview_drawing.h"
#include "render/picture_options.h"

namespace korvane {

// The drawing as a one-page vector PDF on options.paper, landscape when the drawing is wider
// than high: fitted to the paper within a margin, or at 1:options.scale (drawing units as
// millimetres, centred) with the scale noted in the lower right corner. A page as large as the
// drawing (Paper::Fit) is the drawing at 1:scale, or 1:1, plus the margin. Needs a
// QGuiApplication (for the note's font). Empty when the document cannot be made.
std::string RenderPdf(const PreviewDrawing& drawing, const std::vector<bool>& layer_visible,
                      const PictureOptions& options);

}  // namespace korvane
