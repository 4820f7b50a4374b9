// Sources written to break a reader: every one ends with a code from the table, and every
// document that is written is whole, with finite numbers and header values that fit their slots.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "conversion/conversion_engine.h"
#include "support/dxf_checks.h"
#include "support/memory_file_system.h"

namespace korvane {
namespace {

using testing::CountEntities;
using testing::DocumentFault;

constexpr const char* kSource = "/q/feind.fmc";
constexpr const char* kTarget = "/z/feind.dxf";

std::string Repeat(const std::string& text, std::size_t times) {
  std::string result;
  result.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) result += text;
  return result;
}

std::string Point(const std::string& x, const std::string& y) {
  return "[NCAD404]\r\nX=" + x + "\r\nY=" + y + "\r\n";
}

const std::string kNul(1, '\0');
const std::string kDigits10000 = "1" + std::string(9999, '0');

struct HostileCase {
  const char* name;
  std::string source;
  int expected_code;
  const char* entity;  // entity type to count
  int expected_entities;
  std::string expected_text = {};  // a piece the document must contain
};

// Test names and failure reports show the case by its name.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileSource : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileSource, EndsWithItsCodeAndAWholeDocument) {
  const HostileCase& c = GetParam();
  MemoryFileSystem fs;
  fs.files[kSource] = c.source;
  ConversionEngine engine(fs);
  EXPECT_EQ(engine.ConvertFile({kSource, kTarget}).code, c.expected_code);
  if (c.expected_code != 0) {
    EXPECT_EQ(fs.files.count(kTarget), 0u);
    return;
  }
  ASSERT_EQ(fs.files.count(kTarget), 1u);
  const std::string& dxf = fs.files[kTarget];
  EXPECT_EQ(DocumentFault(dxf), "");
  EXPECT_EQ(CountEntities(dxf, c.entity), c.expected_entities);
  if (!c.expected_text.empty()) {
    EXPECT_NE(dxf.find(c.expected_text), std::string::npos) << c.expected_text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileSource,
    ::testing::Values(
        // NUL bytes are ordinary characters: they break a number, not the reader.
        HostileCase{"NulInANumber", Point("1" + kNul, "2") + Point("3", "4"), 0, "POINT", 1,
                    "POINT\r\n  8\r\nKorvane\r\n 10\r\n3\r\n"},
        HostileCase{"NulBeforeTheBracket", kNul + Point("1", "2") + "ende\r\n", 0, "POINT", 0},
        HostileCase{"NulInALayerName",
                    "[LAYER]\r\nNAME=a" + kNul + "b\r\nFCOL=3\r\n[NCAD404]\r\nLAYER=A" + kNul +
                        "B\r\nX=1\r\nY=2\r\n",
                    0, "POINT", 1, "POINT\r\n  8\r\nA" + kNul + "B\r\n"},
        // Without line feeds the whole file is one line, too short to convert.
        HostileCase{"NoLineEndAtAll", Repeat("[NCAD404]X=1Y=2", 1000), 55, "POINT", 0},
        HostileCase{"CarriageReturnsOnly", Repeat("[NCAD404]\rX=1\rY=2\r", 1000), 55, "POINT", 0},
        HostileCase{"OneLongLineWithoutEnd", std::string(10 * 1024 * 1024, 'X'), 55, "POINT", 0},
        // Long numbers: too large is a parse error, too small is zero, scaled back is exact.
        HostileCase{"TenThousandDigitNumber", Point(kDigits10000, "2") + "ende\r\n", 0, "POINT", 0},
        HostileCase{"TenThousandDigitsScaledBack", Point(kDigits10000 + "E-9999", "2"), 0, "POINT",
                    1, " 10\r\n1\r\n 20\r\n2\r\n"},
        HostileCase{"TenThousandDigitFraction",
                    Point("0." + std::string(9998, '0') + "1", "-0." + std::string(9999, '0')), 0,
                    "POINT", 1, " 10\r\n0\r\n 20\r\n0\r\n"},
        HostileCase{"ExponentPlus100000", Point("1E+100000", "2") + "ende\r\n", 0, "POINT", 0},
        HostileCase{"ExponentMinus100000", Point("1E-100000", "-5E-100000"), 0, "POINT", 1,
                    " 10\r\n0\r\n 20\r\n0\r\n"},
        HostileCase{"ExponentBeyond32Bits",
                    Point("1E2147483648", "2") + Point("1E-99999999999", "2"), 0, "POINT", 1},
        // Nine hex digits do not fit: the colour value stays unparsed, so the element gets 0.
        HostileCase{"ColourOfNineHexDigits", "[NCAD404]\r\nFCOL=$123456789\r\nX=1\r\nY=2\r\n", 0,
                    "POINT", 1, " 20\r\n2\r\n 62\r\n0\r\n  0\r\n"},
        // The largest coordinates: the header values cannot show them in ten characters but
        // must still keep to their slots.
        HostileCase{"CoordinatesOfPlusMinus1E308",
                    "[NCAD400]\r\nSPX=-1E308\r\nSPY=-1E308\r\nEPX=1E308\r\nEPY=1E308\r\n"
                    "[NCAD404]\r\nX=1.7976931348623157E308\r\nY=-1.7976931348623157E308\r\n",
                    0, "LINE", 1},
        HostileCase{"CircleOfRadius1E308",
                    "[NCAD403]\r\nMPX=1E308\r\nMPY=-1E308\r\nRAD=1E308\r\nende\r\n", 0, "CIRCLE",
                    1},
        HostileCase{
            "ArcAcross1E308",
            "[NCAD403]\r\nSPX=-1E308\r\nSPY=0\r\nEPX=1E308\r\nEPY=0\r\nMPX=0\r\nMPY=0\r\n"
            "[NCAD403]\r\nSPX=1E308\r\nSPY=1E308\r\nEPX=-1E308\r\nEPY=-1E308\r\nMPX=0\r\nMPY=0\r\n",
            0, "POLYLINE", 2},
        HostileCase{"FullCircleAt1E308",
                    "[NCAD403]\r\nSPX=1E308\r\nSPY=-1E308\r\nEPX=1E308\r\nEPY=-1E308\r\nMPX=-"
                    "1E308\r\nMPY=1E308\r\n",
                    0, "POLYLINE", 1},
        // Spelled-out specials are parse errors: nothing is drawn from them.
        HostileCase{"NanAndInfSpelledOut",
                    Point("NAN", "1") + Point("1", "INF") + Point("-Infinity", "1") +
                        Point("nan(0x1)", "1") + Point("0x1p3", "1") +
                        "[NCAD403]\r\nMPX=1\r\nMPY=1\r\nRAD=NaN\r\n"
                        "[NCAD400]\r\nSPX=0\r\nSPY=0\r\nEPX=inf\r\nEPY=1E999\r\n",
                    0, "POINT", 0}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
