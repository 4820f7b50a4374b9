#include "fmc_generator.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

namespace korvane::bench {
namespace {

constexpr int kLayerCount = 20;
constexpr const char* kLayerNames[kLayerCount] = {
    "Aussenkontur", "Innenkontur", "Bohrung",  "Gewinde",    "Senkung",    "Nut",         "Tasche",
    "Fase",         "Gravur",      "Text",     "Bemassung",  "Hilfslinie", "Mitte",       "Rohteil",
    "Spannmittel",  "Kontur 2",    "Kontur 3", "Markierung", "Biegelinie", "Schweissnaht"};

class FmcWriter {
 public:
  FmcWriter(std::uint64_t seed, std::size_t size) : random_(seed), target_size_(size) {
    text_.reserve(size + 4096);
  }

  std::string Drawing() {
    Line("FMC-Zeichnung, erzeugt fuer Benchmarks");
    Line("[CAD]");
    for (int i = 0; i < kLayerCount; ++i) Layer(i);
    // The tool-path part at the end takes about a tenth of the file.
    while (text_.size() < target_size_ - target_size_ / 10) Element();
    Line("[CAM]");
    while (text_.size() < target_size_) CamBlock();
    return std::move(text_);
  }

 private:
  void Line(std::string_view line) {
    text_.append(line);
    text_.append("\r\n");
  }

  // 0 to 6 decimals, the short ones more common, as a CAD system writes them.
  std::string Number(double value) {
    static constexpr int kDecimals[] = {0, 1, 2, 2, 3, 3, 3, 4, 4, 5, 6, 6};
    const int decimals = kDecimals[random_.Below(sizeof kDecimals / sizeof kDecimals[0])];
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string result = text;
    // A CAD system drops trailing zeros; "-0" would look odd, so keep it as "0".
    if (result.find('.') != std::string::npos) {
      while (result.back() == '0') result.pop_back();
      if (result.back() == '.') result.pop_back();
    }
    if (result == "-0") result = "0";
    return result;
  }

  void Key(std::string_view key, double value) {
    text_.append(key);
    text_.push_back('=');
    text_.append(Number(value));
    text_.append("\r\n");
  }

  void Layer(int index) {
    Line("[LAYER]");
    text_.append("NAME=");
    Line(kLayerNames[index]);
    text_.append("FCOL=");
    Line(std::to_string(index % 16));
  }

  // The layer and colour lines that an element carries; left out now and then, so that the
  // element keeps those of the block before it.
  void ElementAttributes() {
    if (random_.Below(4) != 0) {
      text_.append("LAYER=");
      std::string name = kLayerNames[random_.Below(kLayerCount)];
      // Element lines spell the layer in any letter case.
      if (random_.Below(2) == 0) {
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      Line(name);
    }
    if (random_.Below(3) == 0) {
      text_.append("FCOL=");
      Line(std::to_string(random_.Below(17) - 1));
    }
  }

  double Coordinate() { return random_.Uniform(-2000, 2000); }
  double Radius() { return random_.Uniform(0.5, 250); }

  void Element() {
    const int pick = random_.Below(100);
    if (pick < 45) {
      LineElement();
    } else if (pick < 70) {
      ArcElement();
    } else if (pick < 80) {
      FullCircle();
    } else if (pick < 90) {
      PointElement();
    } else {
      Contour();
    }
  }

  void LineElement() {
    Line("[NCAD400]");
    ElementAttributes();
    Key("SPX", Coordinate());
    Key("SPY", Coordinate());
    Key("EPX", Coordinate());
    Key("EPY", Coordinate());
  }

  // An arc that starts in any quadrant and sweeps up to almost a full turn, so that every
  // quadrant walk of the extents runs.
  void ArcElement() {
    const double cx = Coordinate();
    const double cy = Coordinate();
    const double r = Radius();
    const double start = random_.Uniform(0, 2 * std::numbers::pi);
    const double sweep = random_.Uniform(0.05, 2 * std::numbers::pi - 0.05);
    Line("[NCAD403]");
    ElementAttributes();
    Key("SPX", cx + r * std::cos(start));
    Key("SPY", cy + r * std::sin(start));
    Key("EPX", cx + r * std::cos(start + sweep));
    Key("EPY", cy + r * std::sin(start + sweep));
    Key("MPX", cx);
    Key("MPY", cy);
    if (random_.Below(2) == 0) Key("RAD", r);
  }

  // Centre and radius only; start equal to end with all four values; or start Y and end
  // given with the start X left out (start X 0 and a radius).
  void FullCircle() {
    const double cx = Coordinate();
    const double cy = Coordinate();
    const double r = Radius();
    Line("[NCAD403]");
    ElementAttributes();
    switch (random_.Below(3)) {
      case 0:
        Key("MPX", cx);
        Key("MPY", cy);
        Key("RAD", r);
        break;
      case 1: {
        const std::string x = Number(cx + r);
        const std::string y = Number(cy);
        Line("SPX=" + x);
        Line("SPY=" + y);
        Line("EPX=" + x);
        Line("EPY=" + y);
        Key("MPX", cx);
        Key("MPY", cy);
        break;
      }
      default:
        Line("SPY=0");
        Line("EPX=0");
        Line("EPY=0");
        Key("MPX", cx);
        Key("MPY", cy);
        Key("R", r);
        break;
    }
  }

  void PointElement() {
    Line("[NCAD404]");
    ElementAttributes();
    Key("X", Coordinate());
    Key("Y", Coordinate());
  }

  // A closed contour of a few straight and circular moves; it produces no output.
  void Contour() {
    Line("[KONTANFG]");
    Key("X", Coordinate());
    Key("Y", Coordinate());
    const int moves = 2 + random_.Below(5);
    for (int i = 0; i < moves; ++i) {
      const int kind = random_.Below(3);
      Line(kind == 0 ? "[G1]" : kind == 1 ? "[G2]" : "[G3]");
      Key("X", Coordinate());
      Key("Y", Coordinate());
      if (kind != 0) Key("R", Radius());
    }
    Line("[KONTENDE]");
  }

  void CamBlock() {
    Line("[CAD_F_S]");
    Key("X", Coordinate());
    Key("Y", Coordinate());
    const int moves = 1 + random_.Below(6);
    for (int i = 0; i < moves; ++i) {
      if (random_.Below(2) == 0) {
        Line("[N'G1-XYZ]");
        Key("EPX", Coordinate());
        Key("EPY", Coordinate());
      } else {
        Line(random_.Below(2) == 0 ? "[N'G2R-XY]" : "[N'G3R-XY]");
        Key("EPX", Coordinate());
        Key("EPY", Coordinate());
        Key("MPX", Coordinate());
        Key("MPY", Coordinate());
      }
    }
    Line("[KO'AB_N2]");
  }

  Random random_;
  std::size_t target_size_;
  std::string text_;
};

}  // namespace

std::string MakeFmcDrawing(std::uint64_t seed, std::size_t size) {
  return FmcWriter(seed, size).Drawing();
}

}  // namespace korvane::bench
