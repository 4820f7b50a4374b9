// korvane-convert --config FILE: the file's lines as arguments, read without a shell.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/config_arguments.h"
#include "cli_fixture.h"

namespace korvane::testing {
namespace {

using Args = std::vector<std::string>;
using namespace std::string_literals;

struct LinesCase {
  const char* name;
  // Being a C string, a text here ends at its first NUL, so input with NUL bytes needs the
  // std::string cases of the refusal test.
  const char* text;
  Args args;
};

// An option line splits once, at the first run of blanks, and the ends are trimmed: "--target-dir
// /srv/cnc/dxf neu  " gives two arguments, the second with its inner space. A line that does not
// start with a dash is trimmed but never split.
TEST(ConfigFileArguments, EachLineIsOneOptionOrOneSource) {
  const std::vector<LinesCase> cases = {
      {"empty", "", {}},
      {"comments and blank lines", "# a comment\n\n   \n\t# indented comment\n", {}},
      {"a flag", "--overwrite\n", {"--overwrite"}},
      {"an option and its value", "--settle 5\n", {"--settle", "5"}},
      {"the value keeps its spaces",
       "--target-dir   /srv/cnc/dxf neu  \n",
       {"--target-dir", "/srv/cnc/dxf neu"}},
      {"a source line is one source", "  /srv/cnc/fmc eingang \n", {"/srv/cnc/fmc eingang"}},
      {"CR LF line ends and no last line end",
       "-j 4\r\n/srv/a\r\n--sync",
       {"-j", "4", "/srv/a", "--sync"}},
      {"name=value stays one argument", "--format=json\n", {"--format=json"}},
      {"no shell: quotes, $, ~ and * stand for themselves",
       "--log \"$HOME/lauf.log\"\n~/teile/*.fmc\n",
       {"--log", "\"$HOME/lauf.log\"", "~/teile/*.fmc"}},
      {"# inside a line is no comment", "/srv/teil#1\n", {"/srv/teil#1"}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto args = ConfigFileArguments(c.text, error);
    // The result is dereferenced below, so a refused text has to end the test here.
    ASSERT_TRUE(args) << error;
    EXPECT_EQ(*args, c.args);
  }
}

TEST(ConfigFileArguments, RefusesANestedConfigAndNulBytesNamingTheLine) {
  // Blank lines count towards the line number. The s suffix on the last text keeps what follows
  // \0; as a plain literal it would end at "/srv/" and hold no NUL to refuse.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/srv/a\n--config /etc/b.conf\n", "line 2: a config file cannot name another one"},
      {"\n--config=/etc/b.conf\n", "line 2: a config file cannot name another one"},
      {"/srv/a\n\n/srv/\0b\n"s, "line 3 holds a NUL byte"},
  };
  for (const auto& [text, says] : cases) {
    std::string error;
    EXPECT_FALSE(ConfigFileArguments(text, error)) << text;
    EXPECT_EQ(error, says);
  }
}

class ConfigFile : public CliTest {};

// The arguments stand where --config stood: the file's SOURCE and options convert as if they
// had been typed, names with spaces included, and the command line's own go with them.
TEST_F(ConfigFile, ConvertsAsIfItsLinesHadBeenGiven) {
  Put("ein gang/teil eins.fmc", kDrawing);
  Put("ein gang/teil zwei.fmc", kOtherDrawing);
  // The / of dir binds tighter than +, so each path is complete before it is joined to the text.
  Put("korvane.conf", "# hot folder\r\n--target-mode mirror\r\n--source-dir " + dir / "ein gang" +
                          "\r\n--target-dir " + dir / "aus gang" + "\r\n\r\n" + dir / "ein gang" +
                          "\r\n");
  const CommandRun run = Convert({"--config=" + dir / "korvane.conf", "--format", "json"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(JsonLines(run.out).size(), 3u);  // two jobs and the summary
  // The comparison below needs both files.
  ASSERT_TRUE(Exists("aus gang/teil eins.dxf"));
  ASSERT_TRUE(Exists("aus gang/teil zwei.dxf"));
  // The sources differ, so equal bytes would mean that one drawing was written to both targets.
  EXPECT_NE(Read("aus gang/teil eins.dxf"), Read("aus gang/teil zwei.dxf"));
}

}  // namespace
}  // namespace korvane::testing
