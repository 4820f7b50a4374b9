#include "platform/stored_text.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

// Every byte a stored text can hold comes back unchanged through the program's text, also the
// five that code page 1252 leaves undefined.
TEST(StoredText, EveryByteSurvivesTheRoundTrip) {
  std::string stored;
  for (int byte = 1; byte < 256; ++byte) stored += static_cast<char>(byte);
  EXPECT_EQ(StoredTextFromProgramText(ProgramTextFromStoredText(stored)), stored);
}

#ifdef _WIN32
struct StoredCase {
  const char* stored;
  const char* program;  // UTF-8
};

class Win32StoredText : public ::testing::TestWithParam<StoredCase> {};

TEST_P(Win32StoredText, IsCodePage1252BothWays) {
  EXPECT_EQ(ProgramTextFromStoredText(GetParam().stored), GetParam().program);
  EXPECT_EQ(StoredTextFromProgramText(GetParam().program), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32StoredText,
                         ::testing::Values(StoredCase{"C:\\FMC\\teil.fmc", "C:\\FMC\\teil.fmc"},
                                           StoredCase{"M\xFCller", "M\xC3\xBCller"},
                                           StoredCase{"Gr\xF6\xDF"
                                                      "e \xC4",
                                                      "Gr\xC3\xB6\xC3\x9F"
                                                      "e \xC3\x84"},
                                           StoredCase{"\x80 \x9C \xE9",
                                                      "\xE2\x82\xAC \xC5\x93 \xC3\xA9"},
                                           StoredCase{"", ""}));

// Not the nearest look-alike: "Ā" stored as "A" would name another file.
TEST(Win32StoredText, CharacterWithoutAnAnsiByteBecomesAQuestionMark) {
  EXPECT_EQ(StoredTextFromProgramText("C:\\\xC4\x80\\\xE4\xB8\xAD.fmc"), "C:\\?\\?.fmc");
}
#endif

}  // namespace
}  // namespace korvane
