/*
 * Checks how layer blocks turn into numbered table entries and how elements find their entry
 * again. A block is registered under a normalised name, the colour fallback then fills in the
 * drawing colours, and a lookup by element layer returns the entry's index. The fixture's table is
 * the shared state, so calls follow that order: initialise, register, apply the fallback, look up.
 * The caching lookup is held against the plain search, and the colour mapping and name replacement
 * are also tested alone.
 */
#include "conversion/layer_table.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

// The colour is stored even when has_colour is false, so a test can show that a value without its
// flag is ignored.
FmcCommand LayerCommand(std::string name, bool has_colour = false, std::int32_t colour = 0) {
  FmcCommand command;
  command.Code = fmc_code::kLayer;
  command.Name = std::move(name);
  command.HasColour = has_colour;
  command.Colour = colour;
  return command;
}

FmcCommand ElementOnLayer(std::string layer) {
  FmcCommand command;
  command.Layer = std::move(layer);
  return command;
}

class LayerTableTest : public ::testing::Test {
 protected:
  void SetUp() override { InitLayerTable(table); }
  // The first pass as the job runs it: register, then map colours with the fallback.
  void Register(const FmcCommand& command) { RegisterLayer(table, command); }
  LayerTable table;
};

TEST_F(LayerTableTest, InitialisationGivesBuiltInsAndEmptySlots) {
  // Start from a table left over by an earlier job.
  RegisterLayer(table, LayerCommand("OLD", true, 3));
  // Gives the entries nonzero colours, so the zeros expected below can only come from the second
  // initialisation.
  ApplyColourFallback(table);
  InitLayerTable(table);

  EXPECT_EQ(table.Layers[0].Name, "Korvane");
  EXPECT_EQ(table.Layers[1].Name, "NC-Programm");
  EXPECT_EQ(table.Layers[2].Name, "Konstruktion");
  for (int i = 3; i < kLayerSlots; ++i) EXPECT_EQ(table.Layers[i].Name, "") << "slot " << i;
  for (int i = 0; i < kLayerSlots; ++i) {
    EXPECT_EQ(table.Layers[i].FmcColour, -1) << "slot " << i;
    EXPECT_EQ(table.Layers[i].AciColour, 0) << "slot " << i;
  }
  // Slots 3 to 8 stay empty, yet registration starts at 9, so the first layer of a job gets index
  // 9.
  EXPECT_EQ(table.NextLayerSlot, 9);
}

TEST_F(LayerTableTest, NamesDifferingInCaseOrReplacedCharactersAreOneLayer) {
  Register(LayerCommand("Bohr Bild", true, 3));
  // Space and asterisk become underscores and case is ignored, so all three names meet in slot 9.
  // Colour 12 would map to 1; the 132 expected below is the mapping of the first block's 3.
  Register(LayerCommand("BOHR_BILD", true, 12));
  Register(LayerCommand("bohr*bild"));
  ApplyColourFallback(table);

  EXPECT_EQ(table.Layers[9].Name, "BOHR_BILD");
  // The first block's colour stands; later blocks of the same name change nothing.
  EXPECT_EQ(table.Layers[9].AciColour, 132);
  EXPECT_EQ(table.Layers[10].Name, "");
  EXPECT_EQ(table.NextLayerSlot, 10);
}

TEST_F(LayerTableTest, BuiltInNamesAndEmptyNamesAddNothing) {
  // Colour 12 would give 1, so the 7 expected below shows that a block cannot recolour a built-in
  // entry.
  Register(LayerCommand("konstruktion", true, 12));
  Register(LayerCommand("KORVANE", true, 12));
  Register(LayerCommand("nc-programm"));
  Register(LayerCommand(""));
  ApplyColourFallback(table);

  EXPECT_EQ(table.NextLayerSlot, 9);
  EXPECT_EQ(table.Layers[9].Name, "");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(table.Layers[i].AciColour, 7) << "slot " << i;
}

TEST_F(LayerTableTest, ALayerNamedZeroIsRegisteredBesideTheStandardLayer) {
  Register(LayerCommand("0"));
  EXPECT_EQ(table.Layers[9].Name, "0");
}

TEST_F(LayerTableTest, TheTwentySecondLayerIsDropped) {
  // L1 takes slot 9 and L21 slot 9 + 20 = 29; L22 finds no slot and the counter stays at 30.
  for (int i = 1; i <= 22; ++i) Register(LayerCommand("L" + std::to_string(i), true, 12));
  ApplyColourFallback(table);

  for (int i = 0; i < 21; ++i) EXPECT_EQ(table.Layers[9 + i].Name, "L" + std::to_string(i + 1));
  EXPECT_EQ(table.NextLayerSlot, 30);
  // Elements on the dropped layer land on entry 0.
  EXPECT_EQ(FindLayerIndex(table, ElementOnLayer("L22")), 0);
  EXPECT_EQ(FindLayerIndex(table, ElementOnLayer("l21")), 29);
}

TEST_F(LayerTableTest, ColourFallbackGivesSevenForMissingAndUnmappedColours) {
  struct Case {
    bool has_colour;
    std::int32_t colour;
    std::int32_t aci;
  };
  // Colours 0 and 15 map to 7 directly, while 16 and -1 have no mapping and get 7 from the
  // fallback. The last case would give 202 if its colour were read despite the missing flag.
  const Case cases[] = {{true, 12, 1}, {true, 3, 132}, {true, 0, 7}, {true, 15, 7},
                        {true, 16, 7}, {true, -1, 7},  {false, 5, 7}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Each case needs its own name, since a repeated name would keep the first colour and shift
    // the slots.
    Register(LayerCommand("C" + std::to_string(i), cases[i].has_colour, cases[i].colour));
  }
  ApplyColourFallback(table);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(table.Layers[9 + i].AciColour, cases[i].aci)
        << "FCOL " << cases[i].colour << " given " << cases[i].has_colour;
  }
}

TEST_F(LayerTableTest, FindLayerIndexResolvesNamesWithoutSearchingEntryZero) {
  Register(LayerCommand("Kontur 1"));
  struct Case {
    const char* layer;
    std::int32_t index;
  };
  // Index 0 answers for the empty name, for the first built-in and for unknown names alike, so a
  // caller cannot tell these apart by the result.
  const Case cases[] = {
      {"", 0},
      {"Korvane", 0},
      {"korvane", 0},
      {"Konstruktion", 2},
      {"KONSTRUKTION", 2},
      {"nc-programm", 1},
      {"kontur_1", 9},
      {"KONTUR:1", 9},
      {"unbekannt", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindLayerIndex(table, ElementOnLayer(c.layer)), c.index) << c.layer;
  }
}

// The remembering lookup answers as the search does, the first time, the second time, and for
// texts beyond the number it remembers.
TEST_F(LayerTableTest, LayerIndexLookupAnswersAsTheSearchDoes) {
  Register(LayerCommand("Kontur 1"));
  Register(LayerCommand("Bohrung"));
  LayerIndexLookup lookup(table);
  std::vector<std::string> layers = {"",        "KONTUR_1",     "kontur 1",  "BOHRUNG",
                                     "bohrung", "Konstruktion", "unbekannt", "KORVANE"};
  for (int i = 0; i < 5000; ++i) layers.push_back("L" + std::to_string(i));
  // Asks for a registered layer again after 5000 unknown ones; its index is 10, so a wrongly
  // remembered 0 would show.
  layers.push_back("BOHRUNG");
  // Each text asked for twice in a row as well, as a layer carried over to the next block is.
  for (int round = 0; round < 2; ++round) {
    for (const std::string& layer : layers) {
      for (int ask = 0; ask < 2; ++ask) {
        ASSERT_EQ(lookup.Find(ElementOnLayer(layer)), FindLayerIndex(table, ElementOnLayer(layer)))
            << layer << " in round " << round;
      }
    }
  }
  // A fixed number as well, because the comparison above would pass if both lookups were wrong in
  // the same way.
  EXPECT_EQ(lookup.Find(ElementOnLayer("BOHRUNG")), 10);
}

TEST(FmcColourToAci, MapsTheSixteenColoursAndNothingElse) {
  // No mapped colour is 0, which leaves 0 free to mean "no mapping" for the fallback to replace.
  const std::int32_t expected[16] = {7, 172, 94, 132, 242, 202, 54, 8, 9, 5, 3, 4, 1, 6, 2, 7};
  for (std::int32_t colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(FmcColourToAci(colour), expected[colour]) << "FMC colour " << colour;
  }
  for (std::int32_t colour : {-1, 16, 255, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(FmcColourToAci(colour), 0) << "FMC colour " << colour;
  }
}

TEST(SanitizeLayerName, ReplacesTheThirteenCharactersAndKeepsTheRest) {
  EXPECT_EQ(SanitizeLayerName(" \"'*,/:<=>?\\|"), "_____________");
  // Lower case survives here, so ignoring case is not this function's work. The tab stays although
  // the space is replaced, and the 8-bit byte passes unchanged.
  EXPECT_EQ(SanitizeLayerName("a-b.c_d;e\tf\xC4"), "a-b.c_d;e\tf\xC4");
  EXPECT_EQ(SanitizeLayerName(""), "");
}

}  // namespace
}  // namespace korvane
