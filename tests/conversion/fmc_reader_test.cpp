/*
 * Drives the block reader over small in-memory sources and compares the whole record, the block's
 * line range and the read position with stated results. A call moves the line index past one
 * block, points the range at that block's lines and updates one record that the caller passes in
 * again for the next block. Because that record outlives the block, many cases depend on which
 * fields are reset and which carry over, even from one pass over the source into the next. Most
 * tests are tables of cases; two others draw random input and compare the reader with a plain rule
 * for codes, and the skimming first pass with a full one.
 */
#include "conversion/fmc_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "conversion/layer_table.h"
#include "plain_bracket_rule.h"

namespace korvane {
namespace {

using testing::kBracketWords;
using testing::PlainRuleCode;

// Builds the source that a test must keep alive for as long as it uses a LineRange, since the
// range points back at this object.
TextLines MakeLines(const std::vector<std::string>& lines) {
  TextLines result;
  for (const std::string& line : lines) result.push_back(line);
  return result;
}

// Seventeen significant digits tell any two different doubles apart, while a whole number still
// prints short, such as 3 as "3". The longest finite result has 24 characters, so 32 bytes also
// hold the terminator.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Every field of the record that differs from a fresh record, in field order, so that a case
// states the whole record and a stray change to any field shows.
std::string Describe(const FmcCommand& c) {
  // The code is written even when it is 0, so a block with an unknown word and no keys reads "0"
  // and is not an empty text.
  std::string text = std::to_string(c.Code);
  // Values and flags are written separately because the reader can store a value without setting
  // its flag: "StartX=1" with no "+StartX" means that the number failed to convert after the digit
  // 1. The test against 0 also leaves out negative zero, so a comparison that cares about the sign
  // of zero needs the raw bits.
  const auto value = [&text](const char* name, double v) {
    if (v != 0) text += std::string(" ") + name + "=" + Number(v);
  };
  const auto flag = [&text](const char* name, bool set) {
    if (set) text += std::string(" +") + name;
  };
  value("StartX", c.StartX);
  value("EndX", c.EndX);
  value("CentreX", c.CentreX);
  value("StartY", c.StartY);
  value("EndY", c.EndY);
  value("CentreY", c.CentreY);
  value("Radius", c.Radius);
  if (c.Colour != 0) text += " Colour=" + std::to_string(c.Colour);
  flag("StartX", c.HasStartX);
  flag("EndX", c.HasEndX);
  flag("CentreX", c.HasCentreX);
  flag("StartY", c.HasStartY);
  flag("EndY", c.HasEndY);
  flag("CentreY", c.HasCentreY);
  flag("Radius", c.HasRadius);
  flag("Colour", c.HasColour);
  if (c.Complete) text += " Complete";
  if (!c.Name.empty()) text += " Name='" + c.Name + "'";
  if (!c.Layer.empty()) text += " Layer='" + c.Layer + "'";
  flag("RadiusInBlock", c.RadiusInBlock);
  return text;
}

// Reads every block of lines with one record, as one pass of the job does, and describes the
// record after each block.
std::vector<std::string> ReadAllBlocks(const TextLines& lines, FmcCommand& command) {
  // The record is neither cleared here nor between blocks, so a second call with the same record
  // starts from the values the first call ended with. The line index is local and starts at 0, so
  // each call reads the source from its beginning.
  std::vector<std::string> blocks;
  std::int32_t line_index = 0;
  LineRange command_lines;
  while (ReadNextCommand(lines, line_index, command_lines, command)) {
    blocks.push_back(Describe(command));
  }
  return blocks;
}

// One source and the descriptions expected for it. The number of entries in the second list is
// also the number of blocks the reader must find, so a missing or extra block fails the case.
struct ReaderCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> blocks;  // the record after each block, described
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter, which keeps raw bytes such as NUL or 0xE4 out of the test output.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ReadNextCommandTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReadNextCommandTest, FillsTheRecordBlockByBlock) {
  const ReaderCase& c = GetParam();
  const TextLines lines = MakeLines(c.lines);
  // A new record for each case, so nothing carries over from another case. Within the case it
  // serves all blocks.
  FmcCommand command;
  EXPECT_EQ(ReadAllBlocks(lines, command), c.blocks);
}

// When a first line holds several words, the one later in the word table wins, wherever it stands
// in the line: "[LAYER] [NCAD400]" and "[NCAD400][LAYER]" both give 5000. The rest of the first
// line supplies no keys, so "[NCAD404] X=5 Y=6" stores no coordinate. Two literals need their odd
// form: "\x07" is closed before "CAD_F_S]" because C, A and D would be read as further hex digits,
// and the text with a NUL passes its length of 5 because it would otherwise end after "[".
INSTANTIATE_TEST_SUITE_P(
    BlocksAndCodes, ReadNextCommandTest,
    ::testing::Values(
        ReaderCase{"LinesBeforeTheFirstBlockAreNoPartOfIt",
                   {"X=1", "Y=2", "[NCAD404]", "X=3"},
                   {"404 StartX=3 +StartX"}},
        ReaderCase{"BlankBeforeBracketContinuesThePreviousBlock",
                   {"[NCAD404]", "X=1", "Y=2", " [NCAD400]", "EPX=5", "EPY=6", "X=7"},
                   {"404 StartX=7 EndX=5 StartY=2 EndY=6 +StartX +EndX +StartY +EndY Complete"}},
        ReaderCase{"LowerCaseBracketWord", {"[ncad400]"}, {"400"}},
        ReaderCase{"LaterTableWordOverridesEarlier", {"[NCAD400][LAYER]"}, {"5000"}},
        ReaderCase{"TableOrderNotLineOrderDecides", {"[LAYER] [NCAD400]"}, {"5000"}},
        ReaderCase{"CamOverridesCad", {"[CAM][CAD]"}, {"5002"}},
        ReaderCase{"MoveOverridesContourStart", {"[G0] [KONTANFG]"}, {"1100"}},
        ReaderCase{"BracketWordWithinOtherText", {"[x] comment [n'g2r-xy] more"}, {"2102"}},
        ReaderCase{"EveryBracketWord",
                   {"[KONTANFG]", "[KONTENDE]", "[G0]", "[G1]", "[G2]", "[G3]", "[CAD_F_S]",
                    "[KO'AB_N2]", "[N'G1-XYZ]", "[N'G2R-XY]", "[N'G3R-XY]", "[NCAD400]",
                    "[NCAD403]", "[NCAD404]", "[LAYER]", "[CAD]", "[CAM]"},
                   {"1000", "1001", "1100", "1101", "1102", "1103", "2000", "2001", "2101", "2102",
                    "2103", "400", "403", "404", "5000", "5001", "5002"}},
        ReaderCase{"UnknownBracketWordGivesCodeZeroButParsesKeys",
                   {"[NCAD999]", "X=1", "Y=2"},
                   {"0 StartX=1 StartY=2 +StartX +StartY"}},
        ReaderCase{"ABracketAloneStartsABlock", {"[", "X=1"}, {"0 StartX=1 +StartX"}},
        ReaderCase{"PartialBracketWordIsNotAWord", {"[NCAD400", "[NCAD40]"}, {"0", "0"}},
        // A word is matched by its inner text and its length: a longer text or one with an
        // extra byte in front is no word, even when the rest spells one.
        ReaderCase{"LongerOrPrefixedInnerTextIsNotAWord",
                   {"[NCAD4000]", "[XNCAD400]",
                    "[\x07"
                    "CAD_F_S]",
                    "[KONTANFGX]", std::string("[\0G0]", 5)},
                   {"0", "0", "0", "0", "0"}},
        ReaderCase{"TextAfterTheBracketWordIsNotParsed",
                   {"[NCAD404] X=5 Y=6", "LAYER=A"},
                   {"404 Layer='A'"}},
        ReaderCase{"EmptyLinesBelongToTheBlock",
                   {"[NCAD404]", "", "X=1", "", "Y=2"},
                   {"404 StartX=1 StartY=2 +StartX +StartY Complete"}},
        ReaderCase{"NoBlockAtAll", {"X=1", "", "Y=2"}, {}}));

// A number that fails to convert still overwrites the stored value with the digits read so far,
// without sign, point or exponent mark, and does not set the flag: "-12.5xx" leaves 125 and "bad"
// leaves 0. It does not clear a flag that an earlier line of the block set, so "EPX=3" then
// "EPX=4x" ends as 4 with the flag on. Only spaces are trimmed around keys and values; a tab
// becomes part of the key or spoils the number. The first "=" splits the line and later ones
// belong to the value.
INSTANTIATE_TEST_SUITE_P(
    KeyLines, ReadNextCommandTest,
    ::testing::Values(
        ReaderCase{"LowerCaseKeyAndBlanksAroundKeyAndValue",
                   {"[NCAD404]", "  x  =  12.5  "},
                   {"404 StartX=12.5 +StartX"}},
        ReaderCase{"EveryKey",
                   {"[NCAD400]", "SPX=1", "SPY=2", "EPX=3", "EPY=4", "MPX=5", "MPY=6", "RAD=7",
                    "FCOL=8", "NAME=n", "LAYER=l"},
                   {"400 StartX=1 EndX=3 CentreX=5 StartY=2 EndY=4 CentreY=6 Radius=7 Colour=8 "
                    "+StartX +EndX +CentreX +StartY +EndY +CentreY +Radius +Colour Complete "
                    "Name='N' Layer='L' +RadiusInBlock"}},
        ReaderCase{"ShortKeysXYR",
                   {"[NCAD403]", "X=1", "Y=2", "R=3"},
                   {"403 StartX=1 StartY=2 Radius=3 +StartX +StartY +Radius +RadiusInBlock"}},
        ReaderCase{"DecimalCommaStoresTheDigitsBeforeIt",
                   {"[NCAD404]", "X=1,5", "Y=2"},
                   {"404 StartX=1 StartY=2 +StartY"}},
        ReaderCase{"BadValueStoresTheDigitsRead",
                   {"[NCAD404]", "X=-12.5xx", "Y=1.5e3q"},
                   {"404 StartX=125 StartY=153"}},
        ReaderCase{"LowerCaseExponent", {"[NCAD404]", "X=1.5e3"}, {"404 StartX=1500 +StartX"}},
        ReaderCase{
            "TabBeforeTheNumberIsAnError", {"[NCAD404]", "X=\t5", "Y=5\t"}, {"404 StartY=5"}},
        ReaderCase{"TabAroundTheKeyMakesAnotherKey", {"[NCAD404]", "X\t=5", "\tY=6"}, {"404"}},
        ReaderCase{"ValueKeepsFurtherEqualsSigns",
                   {"[LAYER]", "NAME=a=b", "X=1=2"},
                   {"5000 StartX=1 Name='A=B'"}},
        ReaderCase{"NameIsUpperCasedWithItsInnerBlank",
                   {"[LAYER]", "name =  my Layer 1  "},
                   {"5000 Name='MY LAYER 1'"}},
        ReaderCase{"OnlyAsciiLettersAreUpperCased",
                   {"[NCAD400]", "LAYER=t\xe4ler_\xfc"},
                   {"400 Layer='T\xe4LER_\xfc'"}},
        ReaderCase{"LinesWithoutEqualsAndOtherKeysAreIgnored",
                   {"[NCAD404]", "X 5", "Z=5", "XX=5", "S PX=5", "=5", "FOO=1"},
                   {"404"}},
        ReaderCase{"LastLineWinsAndTheFlagStaysSet",
                   {"[NCAD404]", "X=1", "X=bad", "Y=bad", "Y=2", "EPX=3", "EPX=4x"},
                   {"404 EndX=4 StartY=2 +StartX +EndX +StartY Complete"}},
        ReaderCase{"FailedRadiusLeavesItsFlags",
                   {"[NCAD403]", "MPX=0", "MPY=0", "R=abc"},
                   {"403 +CentreX +CentreY"}},
        ReaderCase{"HexColour", {"[NCAD400]", "FCOL=$0A"}, {"400 Colour=10 +Colour"}},
        ReaderCase{"LowerCaseHexColour", {"[NCAD400]", "fcol = 0x0a"}, {"400 Colour=10 +Colour"}},
        ReaderCase{"NegativeColour", {"[NCAD400]", "FCOL=-1"}, {"400 Colour=-1 +Colour"}},
        ReaderCase{"BadColourStoresTheDigitsRead", {"[NCAD400]", "FCOL=3.0"}, {"400 Colour=3"}}));

// A value that is empty after trimming, or is "(NULL)" in any case, leaves both value and flag as
// they were. In the second block StartX therefore stays 7, but without its flag, because the start
// of the block reset it. "( NULL )" has inner blanks and counts as a real value: it fails to
// convert and overwrites the 7 with 0.
INSTANTIATE_TEST_SUITE_P(
    IgnoredValues, ReadNextCommandTest,
    ::testing::Values(ReaderCase{"EmptyAndNullValuesKeepThePreviousBlocksValue",
                                 {"[NCAD404]", "X=7", "LAYER=A", "FCOL=2", "[NCAD404]",
                                  "X=", "X=   ", "X=(NULL)", "X=(null)", "X= (Null) ",
                                  "LAYER=(NULL)", "FCOL=", "NAME=(nUlL)"},
                                 {"404 StartX=7 Colour=2 +StartX +Colour Layer='A'",
                                  "404 StartX=7 Colour=2 +Colour Layer='A'"}},
                      ReaderCase{"NullWithInnerBlanksIsAValue",
                                 {"[NCAD404]", "X=7", "[NCAD404]", "X=( NULL )"},
                                 {"404 StartX=7 +StartX", "404"}}));

// A new block clears the coordinate flags, Complete, the name and RadiusInBlock, but keeps the
// coordinate values, the radius and colour with their flags, and the layer. This is how the second
// arc with MPX=3 and MPY=4 becomes complete through the earlier RAD=5, while the absent
// RadiusInBlock shows that the radius is not its own.
INSTANTIATE_TEST_SUITE_P(
    AcrossBlocks, ReadNextCommandTest,
    ::testing::Values(
        ReaderCase{"CoordinatesStayButTheirFlagsAreReset",
                   {"[NCAD400]", "X=1", "Y=2", "EPX=3", "EPY=4", "[NCAD400]", "X=5"},
                   {"400 StartX=1 EndX=3 StartY=2 EndY=4 +StartX +EndX +StartY +EndY Complete",
                    "400 StartX=5 EndX=3 StartY=2 EndY=4 +StartX"}},
        ReaderCase{"LayerAndColourCarryOver",
                   {"[NCAD400]", "LAYER=wall", "FCOL=3", "[NCAD404]", "X=1", "[NCAD400]",
                    "LAYER=roof"},
                   {"400 Colour=3 +Colour Layer='WALL'",
                    "404 StartX=1 Colour=3 +StartX +Colour Layer='WALL'",
                    "400 StartX=1 Colour=3 +Colour Layer='ROOF'"}},
        ReaderCase{"FailedColourKeepsAnEarlierColourFlag",
                   {"[NCAD400]", "FCOL=3", "[NCAD400]", "FCOL=zz"},
                   {"400 Colour=3 +Colour", "400 +Colour"}},
        ReaderCase{
            "NameDoesNotCarryOver", {"[LAYER]", "NAME=a", "[LAYER]"}, {"5000 Name='A'", "5000"}},
        ReaderCase{"ArcCompletedByAnEarlierBlocksRadius",
                   {"[NCAD403]", "MPX=1", "MPY=2", "RAD=5", "[NCAD403]", "MPX=3", "MPY=4"},
                   {"403 CentreX=1 CentreY=2 Radius=5 +CentreX +CentreY +Radius Complete "
                    "+RadiusInBlock",
                    "403 CentreX=3 CentreY=4 Radius=5 +CentreX +CentreY +Radius Complete"}},
        ReaderCase{"RadiusOfANonArcBlockAlsoCarriesOver",
                   {"[CAD]", "R=2", "[NCAD403]", "MPX=3", "MPY=4"},
                   {"5001 Radius=2 +Radius +RadiusInBlock",
                    "403 CentreX=3 CentreY=4 Radius=2 +CentreX +CentreY +Radius Complete"}}));

// First lines put together from words in mixed case, cut or lengthened words, brackets and
// stray bytes of every value (letters next to the case boundary, high bytes, NUL), at every
// length and position, so that a word may end exactly at the end of the line.
TEST(ReadNextCommandCodes, FirstLineGetsTheCodeThePlainRuleGives) {
  // "@" and "[" are the neighbours of A to Z, "`" and "{" those of a to z, and 0xC1 and 0xE1 are
  // "A" and "a" with the high bit set, so careless case folding would turn one of these bytes into
  // a match. The count of 20 covers the literal without its terminator; the NUL is then appended
  // as a byte of its own.
  const std::string strays = std::string("[]@`{z aAZ09'_-\x7f\x80\xc1\xe1\xff", 20) + '\0';
  // The fixed seed repeats the same draw on each run, so a failing line can be reproduced.
  std::mt19937 random(1234);
  // Counts the lines for which the plain rule finds a word, to show at the end that the random
  // draw was worth making.
  int worded = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string line = "[";
    // From 0 to 4 pieces. With none, the line is a lone "[", which still starts a block and has
    // code 0.
    const int pieces = static_cast<int>(random() % 5);
    for (int piece = 0; piece < pieces; ++piece) {
      // Kind 0 adds one stray byte, 1 keeps the word whole, 2 deletes one byte from it and 3
      // inserts one, so near misses come up as often as real words.
      const unsigned kind = random() % 4;
      if (kind == 0) {
        line += strays[random() % strays.size()];
        continue;
      }
      std::string word(kBracketWords[random() % kBracketWords.size()].first);
      for (char& c : word) {
        // Each letter is lowered by its own coin toss, giving spellings such as "[lAyEr]". Digits
        // and punctuation stay, as only A to Z have a lower-case form here.
        if (random() % 2 != 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
      if (kind == 2) word.erase(random() % word.size(), 1);
      // The position may equal the word's length, so the extra byte can also land behind the last
      // one.
      if (kind == 3) word.insert(random() % (word.size() + 1), 1, strays[random() % strays.size()]);
      // Half of the words drop their "[", so that the line's own "[" may begin them.
      if (piece == 0 && random() % 2 != 0) word.erase(0, 1);
      line += word;
    }
    // The expected code comes from a separate statement of the matching rule, not from the reader
    // under test.
    const std::int32_t expected = PlainRuleCode(line);
    if (expected != 0) ++worded;
    FmcCommand command;
    std::int32_t line_index = 0;
    LineRange block;
    const TextLines lines = MakeLines({line});
    // Each generated line begins with "[", so a block must be found whatever follows. The record
    // is new for each line, so its code cannot be left over from the one before.
    ASSERT_TRUE(ReadNextCommand(lines, line_index, block, command));
    ASSERT_EQ(command.Code, expected) << "line \"" << line << "\"";
  }
  // Nearly half the lines must hold a word, or the draw tests little beyond "no word".
  EXPECT_GT(worded, 8000);
}

// A first line with the keys that follow it, given without values, and whether the record should
// then count as complete.
struct CompletenessCase {
  const char* first_line;
  std::vector<std::string> keys;
  bool complete;
};

void PrintTo(const CompletenessCase& c, std::ostream* os) {
  *os << c.first_line;
  for (const std::string& key : c.keys) *os << ' ' << key;
}

// Completeness has its own fixture, so its cases state only which keys are present and need no
// description of the full record.
class CompletenessTest : public ::testing::TestWithParam<CompletenessCase> {};

TEST_P(CompletenessTest, FollowsTheValuesTheCodeNeeds) {
  const CompletenessCase& c = GetParam();
  std::vector<std::string> source{c.first_line};
  // Every key gets the value 1, so the result can depend only on which values are present. The arc
  // given by start, end and centre counts as complete although all three points coincide at (1,
  // 1); the reader does not judge geometry.
  for (const std::string& key : c.keys) source.push_back(key + "=1");
  const TextLines lines = MakeLines(source);
  FmcCommand command;
  std::int32_t line_index = 0;
  LineRange command_lines;
  ASSERT_TRUE(ReadNextCommand(lines, line_index, command_lines, command));
  EXPECT_EQ(command.Complete, c.complete);
}

// One key for each start, end and centre coordinate plus the radius. A code that stays incomplete
// with all of these is one that no coordinates can complete.
const std::vector<std::string> kAllKeys{"X", "Y", "EPX", "EPY", "MPX", "MPY", "R"};

// The rule by code: 400 needs start and end; 403 needs the centre and either a radius or both
// start and end; 404, 1000, 1100, 1101 and 2000 need the start; 1102 and 1103 need the start and
// either a radius or the centre; 2101 needs the end; 2102 and 2103 need the end and either a
// radius or the centre. A point counts only with both coordinates, so "[G2]" with X, Y and MPX
// alone is incomplete. The remaining codes are never complete.
INSTANTIATE_TEST_SUITE_P(
    Codes, CompletenessTest,
    ::testing::Values(CompletenessCase{"[NCAD400]", {"X", "Y", "EPX", "EPY"}, true},
                      CompletenessCase{"[NCAD400]", {"SPX", "SPY", "EPX", "EPY"}, true},
                      CompletenessCase{"[NCAD400]", {"X", "Y", "EPX"}, false},
                      CompletenessCase{"[NCAD400]", {"Y", "EPX", "EPY", "MPX", "MPY", "R"}, false},
                      CompletenessCase{"[NCAD403]", {"MPX", "MPY", "R"}, true},
                      CompletenessCase{"[NCAD403]", {"MPX", "MPY", "RAD"}, true},
                      CompletenessCase{"[NCAD403]", {"MPX", "MPY", "X", "Y", "EPX", "EPY"}, true},
                      CompletenessCase{"[NCAD403]", {"MPX", "MPY", "X", "Y", "EPX"}, false},
                      CompletenessCase{"[NCAD403]", {"MPX", "MPY"}, false},
                      CompletenessCase{"[NCAD403]", {"MPY", "R", "X", "Y", "EPX", "EPY"}, false},
                      CompletenessCase{"[NCAD404]", {"X", "Y"}, true},
                      CompletenessCase{"[NCAD404]", {"X"}, false},
                      CompletenessCase{"[NCAD404]", {"EPX", "EPY"}, false},
                      CompletenessCase{"[KONTANFG]", {"X", "Y"}, true},
                      CompletenessCase{"[KONTANFG]", {"Y"}, false},
                      CompletenessCase{"[G0]", {"SPX", "SPY"}, true},
                      CompletenessCase{"[G0]", {"X"}, false},
                      CompletenessCase{"[G1]", {"X", "Y"}, true},
                      CompletenessCase{"[G1]", {"Y", "EPX", "EPY"}, false},
                      CompletenessCase{"[CAD_F_S]", {"X", "Y"}, true},
                      CompletenessCase{"[CAD_F_S]", {"X", "EPY"}, false},
                      CompletenessCase{"[G2]", {"X", "Y", "R"}, true},
                      CompletenessCase{"[G2]", {"X", "Y", "MPX", "MPY"}, true},
                      CompletenessCase{"[G2]", {"X", "Y", "MPX"}, false},
                      CompletenessCase{"[G2]", {"X", "MPX", "MPY", "R"}, false},
                      CompletenessCase{"[G3]", {"X", "Y", "RAD"}, true},
                      CompletenessCase{"[G3]", {"X", "Y", "MPY"}, false},
                      CompletenessCase{"[N'G1-XYZ]", {"EPX", "EPY"}, true},
                      CompletenessCase{"[N'G1-XYZ]", {"X", "Y", "EPX"}, false},
                      CompletenessCase{"[N'G2R-XY]", {"EPX", "EPY", "R"}, true},
                      CompletenessCase{"[N'G2R-XY]", {"EPX", "EPY", "MPX", "MPY"}, true},
                      CompletenessCase{"[N'G2R-XY]", {"EPX", "EPY"}, false},
                      CompletenessCase{"[N'G2R-XY]", {"X", "Y", "MPX", "MPY", "R"}, false},
                      CompletenessCase{"[N'G3R-XY]", {"EPX", "EPY", "RAD"}, true},
                      CompletenessCase{"[N'G3R-XY]", {"EPY", "MPX", "MPY"}, false},
                      CompletenessCase{"[NCAD999]", kAllKeys, false},
                      CompletenessCase{"[KONTENDE]", kAllKeys, false},
                      CompletenessCase{"[KO'AB_N2]", kAllKeys, false},
                      CompletenessCase{"[LAYER]", kAllKeys, false},
                      CompletenessCase{"[CAD]", kAllKeys, false},
                      CompletenessCase{"[CAM]", kAllKeys, false}));

// Where each block lies in the source and where the read position stands after each call.
struct BlockFindingCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::pair<std::size_t, std::size_t>> blocks;  // first line and line count
  // Where the index stands once no block is left. In these cases it equals the number of source
  // lines, even if the source holds no block at all.
  std::int32_t end_index;
};

void PrintTo(const BlockFindingCase& c, std::ostream* os) { *os << c.name; }

class BlockFindingTest : public ::testing::TestWithParam<BlockFindingCase> {};

// Takes the expected blocks one by one with the same index and range, then calls again to check
// what the end leaves behind.
TEST_P(BlockFindingTest, CopiesEachBlockAndStopsAtTheNextStartLine) {
  const BlockFindingCase& c = GetParam();
  const TextLines lines = MakeLines(c.lines);
  FmcCommand command;
  std::int32_t line_index = 0;
  LineRange command_lines;
  for (const auto& [first, count] : c.blocks) {
    ASSERT_TRUE(ReadNextCommand(lines, line_index, command_lines, command));
    // A fatal check, because the loop below indexes the range up to this count.
    ASSERT_EQ(command_lines.size(), count);
    // The range refers to the source itself and holds no text of its own, so it is valid only
    // while the source lives.
    EXPECT_EQ(command_lines.lines, &lines);
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(command_lines[i], lines[first + i]);
    // The index is left on the line after the block, which is the next start line or the end of
    // the source. The next call depends on this and needs no search backwards.
    EXPECT_EQ(static_cast<std::size_t>(line_index), first + count);
  }
  // The end is sticky: every further call finds nothing and leaves no lines.
  for (int call = 0; call < 2; ++call) {
    EXPECT_FALSE(ReadNextCommand(lines, line_index, command_lines, command));
    EXPECT_TRUE(command_lines.empty());
    EXPECT_EQ(command_lines.size(), 0u);
    EXPECT_EQ(line_index, c.end_index);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, BlockFindingTest,
    ::testing::Values(
        BlockFindingCase{"Empty", {}, {}, 0},
        BlockFindingCase{"NoStartLine", {"", "X=1", " [NCAD400]"}, {}, 3},
        BlockFindingCase{"LeadingLinesAndEmptyLines",
                         {"head", "[NCAD400]", "X=1", "", "[LAYER]"},
                         {{1, 3}, {4, 1}},
                         5},
        BlockFindingCase{
            "IndentedBracketStaysInTheBlock", {" [A]", "[B]", " [C]", "X=1", "\t[D]"}, {{1, 4}}, 5},
        BlockFindingCase{"AdjacentStartLines", {"[A]", "[B]", "[C]"}, {{0, 1}, {1, 1}, {2, 1}}, 3},
        BlockFindingCase{"EmptyLineIsNoStartLine", {"[A]", "", "[B]", ""}, {{0, 2}, {2, 2}}, 4}));

TEST(ReadNextCommandEnd, ResetsThePerBlockFieldsAndKeepsTheRest) {
  // Neither line begins with "[", so the call reaches the end without reading a block, and "X=1"
  // must not be taken as a key.
  const TextLines lines = MakeLines({"no block here", "X=1"});
  FmcCommand command;
  // Each field gets a value unlike a fresh record's, and the numbers differ from one another, so a
  // field that is cleared or swapped by mistake shows in the description.
  command.Code = 400;
  command.StartX = 1;
  command.EndX = 2;
  command.CentreX = 3;
  command.StartY = 4;
  command.EndY = 5;
  command.CentreY = 6;
  command.Radius = 7;
  command.Colour = 8;
  command.HasStartX = command.HasEndX = command.HasCentreX = true;
  command.HasStartY = command.HasEndY = command.HasCentreY = true;
  command.HasRadius = command.HasColour = command.Complete = true;
  command.Name = "N";
  command.Layer = "L";
  command.RadiusInBlock = true;
  std::int32_t line_index = 0;
  // The range starts with one line in it, to prove that the failing call empties it and does not
  // just leave it alone.
  LineRange command_lines{&lines, 0, 1};

  EXPECT_FALSE(ReadNextCommand(lines, line_index, command_lines, command));
  EXPECT_TRUE(command_lines.empty());
  // Even a call that finds nothing first does the per-block reset: the code returns to 0 and the
  // coordinate flags, Complete, name and RadiusInBlock go. What remains is what a following pass
  // over the source inherits.
  EXPECT_EQ(Describe(command),
            "0 StartX=1 EndX=2 CentreX=3 StartY=4 EndY=5 CentreY=6 Radius=7 Colour=8 "
            "+Radius +Colour Layer='L'");
}

TEST(ReadNextCommandPasses, SecondPassStartsWithTheFirstPassesLastValues) {
  // The first arc has a centre but no radius, and the radius, colour and layer appear only in the
  // second block. The first arc can therefore be complete only if these values survive until the
  // next pass.
  const TextLines lines = MakeLines({"[NCAD403]", "MPX=1", "MPY=1", "[NCAD400]", "LAYER=a",
                                     "FCOL=4", "R=9", "X=1", "[NCAD403]", "MPX=2", "MPY=2"});
  FmcCommand command;
  std::vector<std::string> first_pass = ReadAllBlocks(lines, command);
  ASSERT_EQ(first_pass.size(), 3u);
  EXPECT_EQ(first_pass[0], "403 CentreX=1 CentreY=1 +CentreX +CentreY");

  // The same record goes in again without a reset. StartX=1 in the first result below also comes
  // from the previous pass, but without its flag, since coordinate flags end with their block.
  std::vector<std::string> second_pass = ReadAllBlocks(lines, command);
  ASSERT_EQ(second_pass.size(), 3u);
  // The first arc now has the radius, colour and layer that the first pass ended with.
  EXPECT_EQ(second_pass[0],
            "403 StartX=1 CentreX=1 CentreY=1 Radius=9 Colour=4 +CentreX +CentreY +Radius "
            "+Colour Complete Layer='A'");
  // By the third block both passes have read the same values for radius, colour, layer and start,
  // so the results agree again. The difference between passes is limited to blocks that come
  // before the line setting a value.
  EXPECT_EQ(second_pass[2], first_pass[2]);
}

// ---------------------------------------------------------------- skimming for the layers

// One pass over all blocks, as the job's first pass makes it: registering each layer block.
struct PassResult {
  // This text and the bits below stay empty until Finish fills them; RunPass sets only the two
  // lists.
  std::string record;                // Describe of the record after the pass
  std::uint64_t value_bits[7] = {};  // the seven values bit for bit (Describe hides -0)
  std::vector<std::string> blocks;   // code and lines of each block
  std::vector<std::string> layers;   // the layer table's names and colours
};

// The callable reads the next block into the same record that is passed as command; RunPass looks
// at that record after each block, so a callable filling a different one would make the results
// meaningless. Taking the reader as a parameter keeps the loop identical for the full and the
// skimming pass.
template <typename ReadBlock>
PassResult RunPass(FmcCommand& command, ReadBlock&& read_block) {
  PassResult result;
  LayerTable layers;
  InitLayerTable(layers);
  std::int32_t line_index = 0;
  LineRange command_lines;
  while (read_block(line_index, command_lines)) {
    // For example "5000@4+3" is a layer block of three lines starting at line index 4. This
    // compares code and position without copying the block's text.
    result.blocks.push_back(std::to_string(command.Code) + "@" +
                            std::to_string(command_lines.first) + "+" +
                            std::to_string(command_lines.size()));
    // Registration happens during the pass, so whatever it reads from the record has to be right
    // at this block already. A skimming reader cannot put that off until the values are settled.
    if (command.Code == fmc_code::kLayer) RegisterLayer(layers, command);
  }
  // The final index is added as an entry of its own, so two passes that find the same blocks but
  // stop at different places still differ.
  result.blocks.push_back("end@" + std::to_string(line_index));
  for (const LayerEntry& layer : layers.Layers) {
    result.layers.push_back(layer.Name + "/" + std::to_string(layer.FmcColour));
  }
  return result;
}

// Kept apart from RunPass because the skimmed record must be settled between the end of the pass
// and this snapshot.
void Finish(PassResult& result, const FmcCommand& command) {
  result.record = Describe(command);
  const double values[7] = {command.StartX, command.EndX,    command.CentreX, command.StartY,
                            command.EndY,   command.CentreY, command.Radius};
  // Copying the bytes compares the exact representation: 0 and -0 are equal as doubles but have
  // different bits, and the random values include both.
  for (int i = 0; i < 7; ++i) std::memcpy(&result.value_bits[i], &values[i], sizeof(double));
}

// Random blocks from the pieces that matter to the record: every key in varied spelling,
// values that convert, fail, are empty or "(NULL)", names and layers, lines without "=".
std::vector<std::string> RandomBlocks(std::mt19937& random) {
  // Apart from known words in both cases, the list has an unknown word, which gives code 0, and a
  // line with two words, where the table order decides the code.
  static const std::vector<std::string> kStarts = {"[NCAD400]",   "[NCAD403]",    "[NCAD404]",
                                                   "[LAYER]",     "[layer]",      "[CAD]",
                                                   "[G2]",        "[N'G2R-XY]",   "[KONTENDE]",
                                                   "[unbekannt]", "[CAM] [LAYER]"};
  // "Z" is no key and "NAMEN" only begins like one; both must leave the record alone. The blanks
  // around "Layer" have to be trimmed before the key can match.
  static const std::vector<std::string> kKeys = {"X",     "y",       "SPX",   "Spy", "EPX",  "EPY",
                                                 "MPX",   "mpy",     "R",     "RAD", "FCOL", "NAME",
                                                 "LAYER", " Layer ", "NAMEN", "Z"};
  // 1e400 is too large for a double and 1e-400 too small, and 2147483648 is one more than a signed
  // 32-bit integer holds. Keys and values are paired at random, so a coordinate may receive a name
  // and a layer a number.
  static const std::vector<std::string> kValues = {
      "1.5",  "-0",  "0",       "-12.125", "3",        "1e400",      "1e-400",
      "12x3", "abc", "",        " ",       "(null)",   "(NULL)",     "$1F",
      "0x10", "-7",  "Ebene 1", "ebene/2", "Kontur 3", "2147483648", "."};
  std::vector<std::string> lines;
  // Zero blocks is a wanted result: it covers a pass that ends at once, with an empty source or
  // only a heading line.
  const int blocks = std::uniform_int_distribution<int>(0, 12)(random);
  if (random() % 4 == 0) lines.push_back("Kopfzeile");
  for (int b = 0; b < blocks; ++b) {
    lines.push_back(kStarts[random() % kStarts.size()]);
    // Up to six keys drawn with repetition, so one block may set the same value twice, once well
    // and once badly, and a later block may leave it out and inherit it.
    const int keys = std::uniform_int_distribution<int>(0, 6)(random);
    for (int k = 0; k < keys; ++k) {
      if (random() % 10 == 0) {
        lines.push_back("ohne Gleichheitszeichen");
      } else {
        lines.push_back(kKeys[random() % kKeys.size()] + "=" + kValues[random() % kValues.size()]);
      }
    }
  }
  return lines;
}

// Skimming the first pass must leave exactly what reading it in full leaves: the same blocks,
// the same layer table and, after settling, the same record for the second pass to go on with.
TEST(SkimNextCommand, LeavesWhatAFullFirstPassLeaves) {
  std::mt19937 random(20261217);
  for (int trial = 0; trial < 3000; ++trial) {
    const std::vector<std::string> text = RandomBlocks(random);
    const TextLines lines = MakeLines(text);

    FmcCommand full_record;
    // The lambda captures the very record handed to RunPass, as that function requires.
    PassResult full = RunPass(full_record, [&](std::int32_t& index, LineRange& range) {
      return ReadNextCommand(lines, index, range, full_record);
    });
    Finish(full, full_record);

    FmcCommand skim_record;
    // One object collects over the entire pass and is not renewed for each block, because a value
    // from an early block may still be the current one at the end.
    SkimmedValues skimmed;
    PassResult skim = RunPass(skim_record, [&](std::int32_t& index, LineRange& range) {
      return SkimNextCommand(lines, index, range, skim_record, skimmed);
    });
    // Has to run after the last skimmed block and before the record is compared or used again;
    // until then the numeric values may still be waiting in skimmed.
    SettleSkimmedValues(skimmed, skim_record);
    Finish(skim, skim_record);

    std::string joined;
    for (const std::string& line : text) joined += line + "\n";
    // Prints the generated source with any failure below, since a trial number alone would not
    // show which lines caused it.
    SCOPED_TRACE(joined);
    ASSERT_EQ(skim.blocks, full.blocks);
    ASSERT_EQ(skim.layers, full.layers);
    ASSERT_EQ(skim.record, full.record);
    for (int i = 0; i < 7; ++i) ASSERT_EQ(skim.value_bits[i], full.value_bits[i]) << "value " << i;
  }
}

TEST(ReadNextCommandIndex, ANegativeIndexReadsFromTheStart) {
  const TextLines lines = MakeLines({"[NCAD404]", "X=1"});
  FmcCommand command;
  std::int32_t line_index = -5;
  LineRange command_lines;
  ASSERT_TRUE(ReadNextCommand(lines, line_index, command_lines, command));
  EXPECT_EQ(command_lines.first, 0u);
  EXPECT_EQ(command_lines.size(), 2u);
  EXPECT_EQ(line_index, 2);
}

TEST(ReadNextCommandIndex, AnIndexPastTheEndFindsNothingAndStays) {
  const TextLines lines = MakeLines({"[NCAD404]", "X=1"});
  FmcCommand command;
  // The index is not pulled back to the line count of 2. It stays at 7, so further calls also find
  // nothing.
  std::int32_t line_index = 7;
  LineRange command_lines;
  EXPECT_FALSE(ReadNextCommand(lines, line_index, command_lines, command));
  EXPECT_TRUE(command_lines.empty());
  EXPECT_EQ(line_index, 7);
}

// One text with its two expected results, so that trimming the right end and trimming both ends
// are checked on the same input.
struct TrimCase {
  std::string text;
  std::string right_trimmed;
  std::string trimmed;
};

void PrintTo(const TrimCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TrimTest : public ::testing::TestWithParam<TrimCase> {};

// Blank means the space character alone here. Tabs and carriage returns stay and also protect the
// spaces behind them from being trimmed.
TEST_P(TrimTest, RemovesSpacesOnly) {
  const TrimCase& c = GetParam();
  EXPECT_EQ(TrimRightBlanks(c.text), c.right_trimmed);
  EXPECT_EQ(TrimBlanks(c.text), c.trimmed);
}

// In " \t " the right trim stops at the tab and keeps the leading space, while the full trim
// leaves just the tab. A text of spaces only becomes empty either way, and the inner space of "a
// b" is untouched.
INSTANTIATE_TEST_SUITE_P(
    Texts, TrimTest,
    ::testing::Values(TrimCase{"", "", ""}, TrimCase{"   ", "", ""}, TrimCase{"a", "a", "a"},
                      TrimCase{"  a b  ", "  a b", "a b"}, TrimCase{"\ta\t", "\ta\t", "\ta\t"},
                      TrimCase{" \t ", " \t", "\t"}, TrimCase{"x\r ", "x\r", "x\r"}));

}  // namespace
}  // namespace korvane
