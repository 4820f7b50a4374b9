// Which layers a picture shows for a --layers list.
#include <gtest/gtest.h>

#include "drawing/layer_selection.h"

namespace korvane {
namespace {

PreviewDrawing ThreeLayers() {
  PreviewDrawing drawing;
  drawing.layers = {{"Kontur", 1, true}, {"Bohrung", 2, true}, {"Aus", 3, false}};
  for (int layer = 0; layer < 3; ++layer) {
    PenGroup group;
    group.layer = layer;
    group.segments.push_back({0, 0, 1, 1});
    drawing.groups.push_back(group);
  }
  return drawing;
}

TEST(LayerSelection, ShownAndHiddenNames) {
  struct Case {
    const char* list;
    std::vector<bool> visible;
  };
  const Case cases[] = {
      {"", {true, true, false}},                         // as the layer table switches them
      {"-Bohrung", {true, false, false}},                // hidden by name
      {"kontur", {true, false, false}},                  // only the named, letter case aside
      {"Aus,Bohrung", {false, true, true}},              // a layer switched off can be asked for
      {"Kontur,Bohrung,-kontur", {false, true, false}},  // hiding wins
      {",,-,Fehlt", {false, false, false}},  // empty names ignored, unknown shows nothing
  };
  const PreviewDrawing drawing = ThreeLayers();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(VisibleLayers(drawing, ParseLayerSelection(c.list)), c.visible);
  }
}

TEST(LayerSelection, GeometryLeftToDraw) {
  PreviewDrawing drawing = ThreeLayers();
  EXPECT_TRUE(HasVisibleGeometry(drawing, {false, true, false}));
  EXPECT_FALSE(HasVisibleGeometry(drawing, {false, false, false}));
  drawing.groups[1].segments.clear();
  EXPECT_FALSE(HasVisibleGeometry(drawing, {false, true, false}));
  EXPECT_FALSE(HasVisibleGeometry(PreviewDrawing{}, {}));
}

}  // namespace
}  // namespace korvane
