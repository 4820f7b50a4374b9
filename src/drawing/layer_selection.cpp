/*
 * Turns a comma-separated list into upper-case names to show and hide, then into one flag per
 * layer in the order of drawing.layers. HasVisibleGeometry looks these flags up by each group's
 * layer index.
 */
#include "layer_selection.h"

#include <algorithm>

namespace korvane {
namespace {

// Changes ASCII letters only, whatever the locale; other bytes stay as they are.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// The names must already be upper case, as ParseLayerSelection leaves them; only the layer is
// converted here.
bool Named(const std::vector<std::string>& names, const std::string& layer) {
  return std::find(names.begin(), names.end(), Upper(layer)) != names.end();
}

}  // namespace

LayerSelection ParseLayerSelection(std::string_view list) {
  LayerSelection selection;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    // Empty pieces add nothing: "a,,-b" gives shown A and hidden B.
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    if (name.starts_with('-')) {
      name.remove_prefix(1);
      if (!name.empty()) selection.hidden.push_back(Upper(name));
    } else if (!name.empty()) {
      selection.shown.push_back(Upper(name));
    }
  }
  return selection;
}

std::vector<bool> VisibleLayers(const PreviewDrawing& drawing, const LayerSelection& selection) {
  std::vector<bool> visible;
  visible.reserve(drawing.layers.size());
  for (const PreviewLayer& layer : drawing.layers) {
    bool shown =
        selection.shown.empty() ? layer.initially_visible : Named(selection.shown, layer.name);
    // Comes last so that hiding wins: "a,-a" hides A.
    if (Named(selection.hidden, layer.name)) shown = false;
    visible.push_back(shown);
  }
  return visible;
}

bool HasVisibleGeometry(const PreviewDrawing& drawing, const std::vector<bool>& visible) {
  return std::any_of(drawing.groups.begin(), drawing.groups.end(), [&](const PenGroup& group) {
    const auto layer = static_cast<std::size_t>(group.layer);
    // A layer index without a flag counts as shown; a negative one becomes huge in the cast and
    // lands here too.
    const bool shown = layer >= visible.size() || visible[layer];
    return shown && (!group.segments.empty() || !group.circles.empty() || !group.arcs.empty() ||
                     !group.points.empty());
  });
}

}  // namespace korvane
