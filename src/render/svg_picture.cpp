/*
 * Writes a drawing as SVG text, built up in one string. RenderSvg takes the canvas size and view
 * from FrameFor, paints the background, then nests the output as layer, pen group and single path.
 * SvgWriter maps drawing coordinates through the view and appends the paths to that same string,
 * so its calls must fall between the opening and closing tags RenderSvg writes around them.
 */
#include "svg_picture.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "drawing/drawing_look.h"
#include "render/picture_frame.h"

namespace korvane {
namespace {

// Half the length of a point's cross arms, as the preview draws them.
constexpr double kCrossArm = 3;

void AppendNumber(std::string& out, double value) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%.3f", value);
  // The text has three decimals at this point, so stripping zeros stops at the decimal point at
  // the latest: 100.000 becomes "100." and then "100", not "1". A tiny negative such as -0.0004
  // prints as "-0.000", shrinks to "-0" and ends as "0".
  std::string_view number(text, static_cast<std::size_t>(n));
  // 12.500 -> 12.5, 3.000 -> 3: shorter files, same values.
  while (number.ends_with('0')) number.remove_suffix(1);
  if (number.ends_with('.')) number.remove_suffix(1);
  if (number == "-0") number = "0";
  out += number;
}

void AppendColour(std::string& out, std::uint32_t rgb) {
  // Room for '#', six hex digits and the terminating null; the mask keeps a set top byte from
  // adding digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xffffff));
  out += text;
}

// Text for an XML attribute: markup characters escaped, a byte that is not part of valid
// UTF-8 taken as Latin-1 (what 8-bit layer names mostly are), control characters as '?'.
std::string AttributeText(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        default:
          out += c < 0x20 ? '?' : static_cast<char>(c);
      }
      continue;
    }
    // A well-formed two-, three- or four-byte sequence stays as it is.
    const std::size_t length = c >= 0xf0 && c < 0xf5 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
    // The length check comes first, so a sequence cut off by the end of the name is not read past
    // it. Stray continuation bytes and the lead bytes 0xc0 and 0xc1 have length 0 and fall through
    // to Latin-1.
    bool valid = length > 0 && i + length <= bytes.size() && c < 0xf5;
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (static_cast<unsigned char>(bytes[i + k]) & 0xc0) == 0x80;
    }
    if (valid) {
      out.append(bytes, i, length);
      // The loop's own increment steps over the remaining byte.
      i += length - 1;
    } else {
      // Splits the Latin-1 code into two UTF-8 bytes: 0xfc (ü) gives 0xc0 | 3 = 0xc3 and 0x80 |
      // 0x3c = 0xbc.
      out += static_cast<char>(0xc0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return out;
}

// Holds references only: the string and the view must outlive the writer.
class SvgWriter {
 public:
  SvgWriter(std::string& out, const ViewTransform& view) : out_(out), view_(view) {}

  void Segment(double x1, double y1, double x2, double y2) {
    Open();
    Move(view_.DeviceX(x1), view_.DeviceY(y1));
    out_ += " L";
    Point(view_.DeviceX(x2), view_.DeviceY(y2));
    Close();
  }

  // A counter-clockwise sweep in the drawing shows counter-clockwise on the screen too, which
  // is SVG's negative direction (its y grows downwards): sweep flag 0. Pieces of at most half
  // a turn need no large-arc flag, and a full circle cannot be one arc (its ends coincide).
  void Arc(double cx, double cy, double radius, double start, double sweep) {
    // A full circle becomes two half turns, from angle 0 to pi and back to the start; a sweep of
    // 270 degrees becomes two arcs of 135.
    const int pieces = std::fabs(sweep) > std::numbers::pi ? 2 : 1;
    const double step = sweep / pieces;
    const double r = radius * view_.Scale();
    const double pcx = view_.DeviceX(cx);
    const double pcy = view_.DeviceY(cy);
    Open();
    Move(pcx + r * std::cos(start), pcy - r * std::sin(start));
    for (int i = 1; i <= pieces; ++i) {
      const double angle = start + step * i;
      out_ += " A";
      AppendNumber(out_, r);
      out_ += ' ';
      AppendNumber(out_, r);
      out_ += sweep > 0 ? " 0 0 0 " : " 0 0 1 ";
      Point(pcx + r * std::cos(angle), pcy - r * std::sin(angle));
    }
    Close();
  }

  // The arms are added after mapping to pixels, so a cross measures 6 by 6 whatever the scale of
  // the drawing.
  void Cross(double x, double y) {
    const double px = view_.DeviceX(x);
    const double py = view_.DeviceY(y);
    Open();
    Move(px - kCrossArm, py);
    out_ += " h";
    AppendNumber(out_, 2 * kCrossArm);
    out_ += " M";
    Point(px, py - kCrossArm);
    out_ += " v";
    AppendNumber(out_, 2 * kCrossArm);
    Close();
  }

 private:
  void Open() { out_ += "<path d=\""; }
  void Close() { out_ += "\"/>\n"; }
  void Move(double x, double y) {
    out_ += 'M';
    Point(x, y);
  }
  void Point(double x, double y) {
    AppendNumber(out_, x);
    out_ += ' ';
    AppendNumber(out_, y);
  }

  std::string& out_;
  const ViewTransform& view_;
};

}  // namespace

std::string RenderSvg(const PreviewDrawing& drawing, const std::vector<bool>& layer_visible,
                      const PictureOptions& options) {
  const PictureFrame frame = FrameFor(drawing.extents, options.size);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The viewBox repeats the width and height, so one SVG unit is one pixel of the frame and the
  // view's device coordinates can be written unchanged.
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
         std::to_string(frame.width) + "\" height=\"" + std::to_string(frame.height) +
         "\" viewBox=\"0 0 " + std::to_string(frame.width) + " " + std::to_string(frame.height) +
         "\">\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"";
  AppendColour(out, BackgroundRgb(options.look));
  out += "\"/>\n";
  SvgWriter writer(out, frame.view);
  for (std::size_t layer = 0; layer < drawing.layers.size(); ++layer) {
    // A layer beyond the end of layer_visible counts as visible.
    if (layer < layer_visible.size() && !layer_visible[layer]) continue;
    std::string head = "<g data-layer=\"" + AttributeText(drawing.layers[layer].name) +
                       "\" fill=\"none\" stroke-width=\"1\">\n";
    // The layer's element is opened at its first pen group, so a layer without groups leaves
    // nothing in the file. The fill of none in its head is inherited by the paths, which SVG would
    // otherwise fill in black.
    bool opened = false;
    for (const PenGroup& group : drawing.groups) {
      if (static_cast<std::size_t>(group.layer) != layer) continue;
      if (!opened) {
        out += head;
        opened = true;
      }
      out += "<g stroke=\"";
      AppendColour(out, PenRgb(group.aci, options.look));
      out += "\">\n";
      for (const PreviewSegment& s : group.segments) writer.Segment(s.x1, s.y1, s.x2, s.y2);
      for (const PreviewCircle& c : group.circles) {
        writer.Arc(c.cx, c.cy, c.radius, 0, 2 * std::numbers::pi);
      }
      for (const PreviewArc& a : group.arcs) writer.Arc(a.cx, a.cy, a.radius, a.start, a.sweep);
      for (const PreviewPoint& p : group.points) writer.Cross(p.x, p.y);
      out += "</g>\n";
    }
    if (opened) out += "</g>\n";
  }
  out += "</svg>\n";
  return out;
}

}  // namespace korvane
