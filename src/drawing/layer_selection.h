#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drawing/preview_drawing.h"

namespace korvane {

// Which layers a picture shows, from a comma-separated list of layer names (letter case does
// not matter, as in DXF): a name shows that layer, a name after "-" hides it. Once one layer is
// named to be shown, only the named ones are; otherwise every layer is, except the hidden ones
// and those the layer table switched off. An empty list shows what the table switches on.
struct LayerSelection {
  std::vector<std::string> shown;
  std::vector<std::string> hidden;
};

LayerSelection ParseLayerSelection(std::string_view list);

// One entry per layer of the drawing: whether the picture shows it.
std::vector<bool> VisibleLayers(const PreviewDrawing& drawing, const LayerSelection& selection);

// Whether anything of the drawing is left to draw with these layers shown.
bool HasVisibleGeometry(const PreviewDrawing& drawing, const std::vector<bool>& visible);

}  // namespace korvane
