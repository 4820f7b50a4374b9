#pragma once

#include <string>
#include <vector>

#include "drawing/preview_drawing.h"
#include "render/picture_options.h"

namespace korvane {

// The drawing as an SVG document: a canvas options.size units along its longest side, one
// group per shown layer (its name in data-layer) and in it one path per piece of geometry,
// arcs and circles as true SVG arcs, lines one unit wide.
std::string RenderSvg(const PreviewDrawing& drawing, const std::vector<bool>& layer_visible,
                      const PictureOptions& options);

}  // namespace korvane
