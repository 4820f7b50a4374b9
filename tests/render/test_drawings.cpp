/*
 * Provides one small drawing both as a hand-filled PreviewDrawing and as DXF text, plus helpers
 * that look for a colour in a picture and capture a command's output. The two forms repeat the
 * same layers, colours and coordinates, so a change to one needs the same change in the other. The
 * DXF text is joined from a head, entities and a tail in that order, and the wide variant puts its
 * extra lines before the tail.
 */
#include "test_drawings.h"

#include <array>
#include <cstdio>
#include <memory>

namespace korvane::testing {
namespace {

std::string Dxf(std::initializer_list<std::pair<int, std::string>> pairs) {
  std::string text;
  for (const auto& [code, value] : pairs) text += std::to_string(code) + "\n" + value + "\n";
  return text;
}

// Leaves the ENTITIES section open, so entities and then Tail() must follow.
std::string Head() {
  return Dxf({{0, "SECTION"},
              {2, "TABLES"},
              {0, "TABLE"},
              {2, "LAYER"},
              {0, "LAYER"},
              {2, "Kontur"},
              {70, "0"},
              {62, "1"},
              {6, "CONTINUOUS"},
              {0, "LAYER"},
              {2, "Masse"},
              {70, "0"},
              {62, "3"},
              {6, "CONTINUOUS"},
              {0, "ENDTAB"},
              {0, "ENDSEC"},
              {0, "SECTION"},
              {2, "ENTITIES"}});
}

// No entity has a colour (code 62) of its own, so each takes its layer's: 1 for Kontur, 3 for
// Masse.
std::string CircleAndLineEntities() {
  return Dxf({{0, "CIRCLE"},
              {8, "Kontur"},
              {10, "0"},
              {20, "0"},
              {40, "10"},
              {0, "LINE"},
              {8, "Masse"},
              {10, "-5"},
              {20, "0"},
              {11, "5"},
              {21, "0"}});
}

std::string Tail() { return Dxf({{0, "ENDSEC"}, {0, "EOF"}}); }

}  // namespace

PreviewDrawing CircleAndLine() {
  PreviewDrawing drawing;
  drawing.layers = {{"Kontur", 1, true}, {"Masse", 3, true}};
  PenGroup circle;
  // The layer is an index into drawing.layers, so the order there matters.
  circle.layer = 0;
  circle.aci = 1;
  circle.circles.push_back({0, 0, 10});
  PenGroup line;
  line.layer = 1;
  line.aci = 3;
  line.segments.push_back({-5, 0, 5, 0});
  drawing.groups = {circle, line};
  // Two opposite corners are enough: the circle spans -10 to 10 both ways and the line lies inside
  // it.
  drawing.extents.Add(-10, -10);
  drawing.extents.Add(10, 10);
  drawing.entity_count = 2;
  return drawing;
}

std::string CircleAndLineDxf() { return Head() + CircleAndLineEntities() + Tail(); }

// The added lines run from x = -20 to 20, which doubles the width to 40 while the height stays 20.
// Their own code 62 overrides the green of Masse.
std::string WideDxf() {
  return Head() + CircleAndLineEntities() +
         Dxf({{0, "LINE"},
              {8, "Masse"},
              {10, "-20"},
              {20, "-10"},
              {11, "20"},
              {21, "-10"},
              {62, "2"},
              {0, "LINE"},
              {8, "Masse"},
              {10, "-20"},
              {20, "10"},
              {11, "20"},
              {21, "10"},
              {62, "7"}}) +
         Tail();
}

// Searches a square of side 2 * reach + 1, so a reach of 1 covers nine pixels; the colour must
// match exactly.
bool ColourNear(const QImage& image, int x, int y, std::uint32_t rgb, int reach) {
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      const QPoint p(x + dx, y + dy);
      // Points outside the image are skipped before pixel() is called, and the mask drops alpha,
      // so 0xffff0000 matches 0xff0000.
      if (image.valid(p) && (image.pixel(p) & 0xffffff) == rgb) return true;
    }
  }
  return false;
}

// Captures standard output only. The exit status is dropped, and a pipe that cannot be opened
// gives an empty string.
std::string RunTool(const std::string& command) {
  std::string output;
  // The deleter runs pclose on return, which waits for the command to end.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return output;
  std::array<char, 4096> buffer;
  // Appending by length keeps NUL bytes and a short last block intact.
  while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) {
    output.append(buffer.data(), got);
  }
  return output;
}

}  // namespace korvane::testing
