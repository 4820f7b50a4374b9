#pragma once

#include <string>
#include <vector>

#include "drawing/preview_drawing.h"
#include "render/picture_options.h"

namespace korvane {

// The drawing as a PNG file's bytes, drawn as the preview draws it, options.size pixels along
// its longest side. Empty when the image cannot be made (no memory for its pixels).
std::string RenderPng(const PreviewDrawing& drawing, const std::vector<bool>& layer_visible,
                      const PictureOptions& options);

}  // namespace korvane
