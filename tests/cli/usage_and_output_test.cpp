/*
 * Drives the converter's command line through the fixture's Convert and checks exit code, stdout
 * and stderr against what lies in the temporary folder afterwards. Refused command lines must end
 * with 2, explain themselves on stderr and leave no target behind. JSON output is parsed again, so
 * its content is compared rather than its layout, while the dry run and the version are compared
 * as exact text. Each test first puts its own sources in place, and a name it never creates, such
 * as fehlt.fmc, serves as the absent file.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

#include "cli_fixture.h"

namespace korvane::testing {
namespace {

class UsageErrors : public CliTest {};

struct UsageCase {
  std::vector<std::string> args;  // "@" stands for the temporary folder
  const char* says;               // a piece of the message on stderr
};

TEST_F(UsageErrors, GiveExitTwoAMessageAndConvertNothing) {
  Put("a.fmc", kDrawing);
  Put("b.fmc", kDrawing);
  // The "@" inside this list is plain content: the loop below expands arguments only.
  Put("kaputt.krv", " [1]\r\nM\r\n@/a.fmc\r\n@/a.dxf\r\n");
  Put("kurz.krv", "[1]\r\nM\r\n");
  Put("verschachtelt.conf", "# the one inside\n--config andere.conf\n");
  Put("falsch.conf", "--target-mode spirale\n");
  std::filesystem::create_directories(dir.path() / "ordner");
  // Several cases combine two faults or options, and the expected text fixes which complaint is
  // made: kurz.krv alone gives 40, but together with a SOURCE the clash of options is reported
  // instead.
  const std::vector<UsageCase> cases = {
      {{}, "SOURCE"},
      {{"--gibt-es-nicht", "@/a.fmc"}, "--gibt-es-nicht"},
      {{"@/a.fmc", "-o"}, "-o"},
      {{"@/a.fmc", "--target-mode"}, "--target-mode"},
      {{"@/a.fmc", "@/b.fmc", "-o", "@/x.dxf"}, "exactly one SOURCE"},
      {{"@/ordner", "-o", "@/x.dxf"}, "not a folder"},
      {{"--target-mode", "spirale", "@/a.fmc"}, "spirale"},
      {{"--target-mode", "folder", "@/a.fmc"}, "target folder"},
      {{"--target-dir", "@/out", "@/a.fmc"}, "--target-dir needs"},
      {{"--target-mode", "folder", "--source-dir", "@", "--target-dir", "@/out", "@/a.fmc"},
       "--source-dir needs"},
      {{"--target-mode", "folder", "--target-dir", "@/" + std::string(300, 'x'), "@/a.fmc"},
       "longer than 255"},
      {{"--settings", "@/fehlt.set", "@/a.fmc"}, "settings file"},
      {{"--list", "@/fehlt.krv"}, "ist ein Fehler aufgetreten (10) !"},
      {{"--list", "@/kaputt.krv"}, "ist ein Fehler aufgetreten (30) !"},
      {{"--list", "@/kurz.krv"}, "ist ein Fehler aufgetreten (40) !"},
      {{"--list", "@/kurz.krv", "@/a.fmc"}, "--list takes no SOURCE"},
      {{"--list", "@/kurz.krv", "-o", "@/x.dxf"}, "--list takes every target"},
      {{"--update-list", "@/a.fmc"}, "--list"},
      {{"--overwrite", "--skip-existing", "@/a.fmc"}, "excludes"},
      {{"-j", "0", "@/a.fmc"}, "--jobs"},
      {{"-j", "viele", "@/a.fmc"}, "viele"},
      {{"--format", "xml", "@/a.fmc"}, "xml"},
      {{"-0", "@/a.fmc"}, "--files-from"},
      {{"--files-from", "@/fehlt.txt"}, "cannot read the list of sources"},
      {{"--files-from", "@/a.fmc", "-o", "@/x.dxf"}, "exactly one SOURCE"},
      {{"--list", "@/kurz.krv", "--files-from", "@/a.fmc"}, "no --files-from"},
      {{"--shard", "2/2", "@/a.fmc"}, "K/N"},
      {{"--shard", "1/0", "@/a.fmc"}, "K/N"},
      {{"--shard", "-1/2", "@/a.fmc"}, "K/N"},
      {{"--shard", "+1/2", "@/a.fmc"}, "K/N"},
      {{"--shard", "1", "@/a.fmc"}, "K/N"},
      {{"--shard", "x/2", "@/a.fmc"}, "K/N"},
      {{"--shard", "1/2 ", "@/a.fmc"}, "K/N"},
      {{"--list", "@/kurz.krv", "--update-list", "--shard", "0/2"}, "--update-list"},
      {{"--config", "@/fehlt.conf"}, "cannot read the config file"},
      {{"@/a.fmc", "--config"}, "--config needs a FILE"},
      {{"--config=", "@/a.fmc"}, "--config needs a FILE"},
      {{"--config", "@/verschachtelt.conf", "@/a.fmc"}, "line 2: a config file cannot name"},
      {{"--config", "@/falsch.conf", "@/a.fmc"}, "spirale"},
      {{"--shard", "auto", "@/a.fmc"},
       "SLURM_ARRAY_TASK_ID, SLURM_ARRAY_TASK_MIN and SLURM_ARRAY_TASK_COUNT"},
  };
  for (const UsageCase& c : cases) {
    std::vector<std::string> args;
    // Taken by value, since the expansion changes the string and the table is const.
    for (std::string arg : c.args) {
      // Only a leading "@" is replaced: "@/a.fmc" becomes the folder's path plus "/a.fmc", and "@"
      // alone becomes the folder itself.
      if (arg.starts_with("@")) arg = dir.path().string() + arg.substr(1);
      args.push_back(arg);
    }
    // All cases fail on the same lines, so the expanded arguments tell which one it was.
    SCOPED_TRACE(::testing::PrintToString(args));
    const CommandRun run = Convert(args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // These are the targets the cases could produce: beside a.fmc, named by -o, or below
    // --target-dir. The cases share one folder, so a target left by one makes the later ones fail
    // too.
    EXPECT_FALSE(Exists("a.dxf"));
    EXPECT_FALSE(Exists("x.dxf"));
    EXPECT_FALSE(Exists("out"));
  }
}

TEST_F(UsageErrors, HelpAndVersionAreNoErrors) {
  CommandRun run = Convert({"--help"});
  EXPECT_EQ(run.exit_code, 0);
  for (const char* option :
       {"--output",      "--target-mode", "--target-dir", "--source-dir",    "--settings",
        "--list",        "--update-list", "--overwrite",  "--skip-existing", "--jobs",
        "--debug",       "--log",         "--format",     "--dry-run",       "--progress",
        "--no-progress", "--quiet",       "--files-from", "--null",          "--shard",
        "--sync",        "--config"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
  run = Convert({"--version"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "korvane-convert 01.03\n");
}

class JsonOutput : public CliTest {};

TEST_F(JsonOutput, ParsesBackIntoOneObjectPerJobAndASummary) {
  Put("gut.fmc", kDrawing);
  Put("kurz.fmc", kTooShort);
  Put("da.fmc", kDrawing);
  Put("da.dxf", "alt");
  Put("ä ö.fmc", kDrawing);
  // The order matters: results are matched to sources by index, although three jobs may run at
  // once.
  const std::vector<std::string> sources = {dir / "gut.fmc", dir / "kurz.fmc", dir / "da.fmc",
                                            dir / "fehlt.fmc", dir / "ä ö.fmc"};
  std::vector<std::string> args = {"--format", "json", "-j", "3"};
  args.insert(args.end(), sources.begin(), sources.end());
  const CommandRun run = Convert(args);
  EXPECT_EQ(run.exit_code, 1);

  const std::vector<nlohmann::json> lines = JsonLines(run.out);
  // An assertion that ends the test, because the indexing below relies on five job lines and one
  // summary.
  ASSERT_EQ(lines.size(), 6u);
  const std::vector<std::pair<int, std::string>> expected = {
      {0, "Datei wurde fehlerfrei konvertiert!"}, {55, "Quelldatei hat weniger als 3 Zeilen!"},
      {12, "Zieldatei bereits vorhanden! "},      {50, "Fehler beim Lesen der Quelldatei!"},
      {0, "Datei wurde fehlerfrei konvertiert!"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i]["source"], sources[i]);
    // Cuts the four bytes of ".fmc"; the count is in bytes, so umlauts in the stem do no harm.
    EXPECT_EQ(lines[i]["target"], sources[i].substr(0, sources[i].size() - 4) + ".dxf");
    EXPECT_EQ(lines[i]["code"], expected[i].first);
    EXPECT_EQ(lines[i]["message"], expected[i].second);
    EXPECT_FALSE(lines[i].contains("row"));
  }
  // Compared as parsed values, so key order and spacing are free. Converted are gut and "ä ö",
  // skipped is da with its existing target, failed are kurz and the absent fehlt: 2 + 1 + 2 = 5
  // jobs.
  EXPECT_EQ(lines[5], nlohmann::json::parse(R"({"summary": {"jobs": 5, "converted": 2,
      "skipped": 1, "failed": 2, "not_run": 0, "interrupted": false, "exit_status": 1}})"));
}

// File names are bytes on Linux; one in a single-byte code page is no valid UTF-8 and must not
// end the run. Windows' names are UTF-16 and reach the program as UTF-8 always.
#ifndef _WIN32
TEST_F(JsonOutput, NamesThatAreNoUtf8StillGiveValidJson) {
  Put("Teil\xe4.fmc", kDrawing);
  const CommandRun run = Convert({"--format", "json", dir / "Teil\xe4.fmc"});
  EXPECT_EQ(run.exit_code, 0);
  // The target on disk keeps the original byte; only the JSON text replaces it.
  EXPECT_TRUE(Exists("Teil\xe4.dxf"));
  std::istringstream in(run.out);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  // The parser throws on invalid UTF-8, so a raw byte passed through would fail here.
  const nlohmann::json job = nlohmann::json::parse(line);
  // The three bytes EF BF BD are U+FFFD, the replacement character, standing in for the single
  // byte E4.
  EXPECT_EQ(job["source"], dir / "Teil\xef\xbf\xbd.fmc");
  EXPECT_EQ(job["code"], 0);
}
#endif

TEST_F(JsonOutput, DryRunPrintsSourcesAndTargetsOnly) {
  Put("fmc/a.fmc", kDrawing);
  // The second source does not exist, yet the run ends with 0 and lists it: a dry run pairs names
  // without needing the files.
  CommandRun run = Convert({"--dry-run", "--target-mode", "folder", "--target-dir", dir / "out",
                            dir / "fmc/a.fmc", dir / "fehlt.fmc"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, (dir / "fmc/a.fmc") + " -> " + (dir / "out/a.dxf") + "\n" +
                         (dir / "fehlt.fmc") + " -> " + (dir / "out/fehlt.dxf") + "\n");
  EXPECT_FALSE(Exists("out"));
}

}  // namespace
}  // namespace korvane::testing
