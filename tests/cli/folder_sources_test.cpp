/*
 * Checks runs whose sources are folders: which files a scan picks up, where each target mode puts
 * the results, and how existing or shared targets are treated. The tests build small trees in a
 * temporary folder, run Convert over them and compare the JSON job lines and the files found
 * afterwards. The last test converts the shared fixtures and compares each result with its golden
 * file.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <set>

#include "cli_fixture.h"
#include "persistence/settings_record.h"
#include "support/golden_dxf.h"

namespace korvane::testing {
namespace {

namespace fsys = std::filesystem;

// The sources of the job objects, in the order they were printed.
std::vector<std::string> PrintedSources(const std::string& json_out) {
  // Lines without a source, such as the summary, are passed over. Duplicates are kept, so a caller
  // can notice a file that was converted twice.
  std::vector<std::string> sources;
  for (const auto& line : JsonLines(json_out)) {
    if (line.contains("source")) sources.push_back(line["source"]);
  }
  return sources;
}

// Leaves out the sources and settings files that lie in the same tree. The suffix is compared with
// its case, so a target ending in .DXF would be missing from the set.
std::set<std::string> DxfFilesBelow(const fsys::path& root) {
  std::set<std::string> found;
  for (const auto& [path, bytes] : TreeContent(root)) {
    if (path.ends_with(".dxf")) found.insert(path);
  }
  return found;
}

class FolderSources : public CliTest {};

// Of the eleven names seven count: .fmc must be the last extension, which rules out d.fmc.bak and
// e.fmcx, while g.fmc.fmc is taken and loses just its final .fmc.
TEST_F(FolderSources, ScanTakesFmcNamesInAnyCaseDepthFirstAndFollowsNoLink) {
  for (const char* name : {"a.fmc", "B.FMC", "Teil.Fmc", "g.fmc.fmc", "d.fmc.bak", "e.fmcx",
                           "f.txt", "abc", "sub/h.fmc", "sub/deep/i.fMc", "sub/deep/j.fmc"}) {
    Put("src/" + std::string(name), kDrawing);
  }
  Put("other/x.fmc", kDrawing);
  // This link leads back to its own ancestor, so following it would scan the same files again; the
  // next one leads out of the tree to a file that must stay unconverted.
  fsys::create_directory_symlink(dir.path() / "src", dir.path() / "src/sub/back");
  fsys::create_directory_symlink(dir.path() / "other", dir.path() / "src/linked");

  const CommandRun run = Convert({"--format", "json", dir / "src"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::string> printed = PrintedSources(run.out);
  const std::string root = dir / "src";
  // Compared as sets because the order of entries within one folder is up to the file system.
  EXPECT_EQ(std::set<std::string>(printed.begin(), printed.end()),
            (std::set<std::string>{root + "/a.fmc", root + "/B.FMC", root + "/Teil.Fmc",
                                   root + "/g.fmc.fmc", root + "/sub/h.fmc",
                                   root + "/sub/deep/i.fMc", root + "/sub/deep/j.fmc"}));
  // The set above would hide a source printed twice; the count does not.
  EXPECT_EQ(printed.size(), 7u);
  // Depth first: a sub-folder's files come as one block where the sub-folder is met.
  const auto in_sub = [&](const std::string& s) { return s.starts_with(root + "/sub/"); };
  // Three sources lie below sub. If the three entries from the first of them on are all below sub,
  // nothing from outside stands between them.
  const auto first = std::find_if(printed.begin(), printed.end(), in_sub);
  EXPECT_EQ(std::count_if(printed.begin(), printed.end(), in_sub), 3);
  EXPECT_TRUE(std::all_of(first, first + 3, in_sub));
  // A target written through src/linked would turn up here, and the check below would miss it,
  // since TreeContent does not descend into linked folders.
  EXPECT_FALSE(Exists("other/x.dxf"));
  EXPECT_EQ(DxfFilesBelow(dir.path() / "src"),
            (std::set<std::string>{"a.dxf", "B.dxf", "Teil.dxf", "g.fmc.dxf", "sub/h.dxf",
                                   "sub/deep/i.dxf", "sub/deep/j.dxf"}));
}

// The notice goes to stderr, so stdout stays empty for a program that reads the results.
TEST_F(FolderSources, AnEmptyFolderIsNoFailure) {
  fsys::create_directories(dir.path() / "leer");
  const CommandRun run = Convert({dir / "leer"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("no FMC file"), std::string::npos);
}

struct TargetModeCase {
  const char* name;
  // Arguments before the sources; "@" stands for the temporary folder.
  std::vector<std::string> args;
  std::set<std::string> targets;  // relative to the temporary folder
  bool write_settings = false;    // a settings file: mirror fmc into set-out
};

// Runs the same four sources through each case and compares the complete set of targets. The
// settings cases also show that an option on the command line replaces just its own value from the
// settings file: with --target-dir the mode is still mirror, and with --target-mode folder the
// target folder is still set-out.
TEST_F(FolderSources, TargetModesPlaceTargetsLikeTheFolderRule) {
  const std::set<std::string> beside = {"fmc/Teil1.dxf", "fmc/KundeA/Teil2.dxf",
                                        "fmc/KundeA/Sub/Teil3.dxf", "import/Teil4.dxf"};
  // The folder mode drops the sub-folders, so the four sources need different names to give four
  // targets.
  const std::set<std::string> flat = {"out/Teil1.dxf", "out/Teil2.dxf", "out/Teil3.dxf",
                                      "out/Teil4.dxf"};
  // A source outside the source folder goes straight into the target folder. On a
  // case-sensitive file system the sub-folders keep the source's own spelling; Windows' rule
  // compares and keeps them lowered (the same folders there).
#ifdef _WIN32
  const std::set<std::string> mirrored = {"out/Teil1.dxf", "out/kundea/Teil2.dxf",
                                          "out/kundea/sub/Teil3.dxf", "out/Teil4.dxf"};
#else
  const std::set<std::string> mirrored = {"out/Teil1.dxf", "out/KundeA/Teil2.dxf",
                                          "out/KundeA/Sub/Teil3.dxf", "out/Teil4.dxf"};
#endif
  std::set<std::string> from_settings;
  // The settings file names set-out as its target folder, so out/Teil1.dxf becomes
  // set-out/Teil1.dxf.
  for (const std::string& t : mirrored) from_settings.insert("set-" + t);

  const std::vector<TargetModeCase> cases = {
      {"default", {}, beside},
      {"beside", {"--target-mode", "beside"}, beside},
      {"folder", {"--target-mode", "folder", "--target-dir", "@/out"}, flat},
      {"mirror",
       {"--target-mode", "mirror", "--source-dir", "@/fmc", "--target-dir", "@/out"},
       mirrored},
      {"mirror, folders with final separators",
       {"--target-mode", "mirror", "--source-dir", "@/fmc/", "--target-dir", "@/out//"},
       mirrored},
      {"mirror, source folder in other letter case",
       {"--target-mode", "mirror", "--source-dir", "@/FMC", "--target-dir", "@/out"},
       mirrored},
      {"settings file", {"--settings", "@/korvane.set"}, from_settings, true},
      {"settings file, target folder overridden",
       {"--settings", "@/korvane.set", "--target-dir", "@/out"},
       mirrored,
       true},
      {"settings file, mode overridden",
       {"--settings", "@/korvane.set", "--target-mode", "folder"},
       {"set-out/Teil1.dxf", "set-out/Teil2.dxf", "set-out/Teil3.dxf", "set-out/Teil4.dxf"},
       true},
  };
  for (const TargetModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own folder: targets left by an earlier case would be skipped as existing
    // and still be found by the final comparison.
    TempFolder fresh;
    const std::string root = fresh.path().string();
    for (const char* name : {"fmc/Teil1.fmc", "fmc/KundeA/Teil2.FMC", "fmc/KundeA/Sub/Teil3.fmc",
                             "import/Teil4.fmc"}) {
      WriteFileBytes(fresh / name, kDrawing);
    }
    if (c.write_settings) {
      SettingsRecord record = DefaultSettings();
      // Mode 2 is mirror, the same rule the --target-mode mirror cases ask for.
      record.SetTargetFolderMode(2);
      record.SetSourceFolder(root + "/fmc");
      record.SetTargetFolder(root + "/set-out");
      ASSERT_EQ(WriteSettings(*fs, fresh / "korvane.set", record), 0);
    }
    std::vector<std::string> args;
    for (std::string arg : c.args) {
      // "@/out" becomes the root followed by "/out"; arg is a copy, so the case table stays as it
      // is.
      if (arg.starts_with("@")) arg = root + arg.substr(1);
      args.push_back(arg);
    }
    args.push_back(fresh / "fmc");
    // import lies outside the mirrored source folder fmc, which is why Teil4 has no sub-folder in
    // the mirrored sets.
    args.push_back(fresh / "import");
    const CommandRun run = Convert(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The whole temporary folder is searched, so a target in a wrong place fails the case as well
    // as a missing one.
    EXPECT_EQ(DxfFilesBelow(fresh.path()), c.targets);
  }
}

TEST_F(FolderSources, ExistingTargetsAreLeftAloneUnlessOverwriting) {
  Put("fmc/alt.fmc", kDrawing);
  Put("fmc/neu.fmc", kDrawing);
  // This text is no DXF document, so any write to the target shows in its bytes.
  Put("fmc/alt.dxf", "vorher");

  CommandRun run = Convert({"--format", "json", dir / "fmc"});
  EXPECT_EQ(run.exit_code, 0);
  std::map<std::string, int> codes;
  for (const auto& line : JsonLines(run.out)) {
    if (line.contains("source")) codes[line["source"]] = line["code"];
  }
  EXPECT_EQ(codes,
            (std::map<std::string, int>{{dir / "fmc/alt.fmc", 12}, {dir / "fmc/neu.fmc", 0}}));
  EXPECT_EQ(Read("fmc/alt.dxf"), "vorher");
  // Both sources hold the same drawing, so this result also tells what alt.dxf must contain once
  // it is overwritten.
  const std::string converted = Read("fmc/neu.dxf");
  EXPECT_TRUE(converted.ends_with("EOF\r\n"));

  // Asking for the default changes nothing.
  run = Convert({"--skip-existing", dir / "fmc/alt.fmc"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.out.starts_with("Fehlerstatus: 12\r\n"));
  EXPECT_EQ(Read("fmc/alt.dxf"), "vorher");

  run = Convert({"--overwrite", dir / "fmc"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(Read("fmc/alt.dxf"), converted);
  EXPECT_EQ(Read("fmc/neu.dxf"), converted);
}

// Jobs whose targets name the same file run in source order even with many workers: the first
// writes the target, and each later one meets it and follows the overwrite policy.
TEST_F(FolderSources, JobsWithTheSameTargetRunInSourceOrder) {
  // Even sources hold the first drawing and odd ones the second. Source 0 and source 11 therefore
  // differ, and the bytes of the shared target tell whether the first or the last job wrote it.
  const std::string drawings[] = {kDrawing, kOtherDrawing};
  std::vector<std::string> sources;
  for (int i = 0; i < 12; ++i) {
    const std::string name = std::string("x") + std::to_string(i) + "/teil.fmc";
    Put(name, drawings[i % 2]);
    sources.push_back(dir / name);
    // Other jobs in between keep the workers busy.
    Put(std::string("y") + std::to_string(i) + "/anders" + std::to_string(i) + ".fmc", kDrawing);
    sources.push_back(
        dir / (std::string("y") + std::to_string(i) + "/anders" + std::to_string(i) + ".fmc"));
  }
  Put("ref/first.fmc", drawings[0]);
  Put("ref/last.fmc", drawings[1]);
  // Converts both drawings on their own, beside their sources, to get the bytes that the shared
  // target is compared with.
  ASSERT_EQ(Convert({dir / "ref/first.fmc", dir / "ref/last.fmc"}).exit_code, 0);

  // Workers finish in a different order from run to run, so several rounds give a wrong order more
  // chances to show.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    // Without this the targets of the previous round would still be there and the first job would
    // report 12 instead of 0.
    fsys::remove_all(dir.path() / "out");
    std::vector<std::string> args = {"-j",           "4",         "--target-mode", "folder",
                                     "--target-dir", dir / "out", "--format",      "json"};
    args.insert(args.end(), sources.begin(), sources.end());
    CommandRun run = Convert(args);
    EXPECT_EQ(run.exit_code, 0);
    std::vector<int> teil_codes;
    for (const auto& line : JsonLines(run.out)) {
      // The sources x0 to x11 all map to out/teil.dxf; the jobs in between have targets of their
      // own and are filtered out.
      if (line.contains("target") && line["target"] == dir / "out/teil.dxf")
        teil_codes.push_back(line["code"]);
    }
    // The first job writes, and the eleven after it find its target and skip.
    EXPECT_EQ(teil_codes, std::vector<int>({0, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}));
    EXPECT_EQ(Read("out/teil.dxf"), Read("ref/first.dxf"));

    // The targets of the first run are still there. Now each of the twelve jobs replaces teil.dxf
    // in turn, so the last source's drawing remains.
    args.push_back("--overwrite");
    run = Convert(args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(Read("out/teil.dxf"), Read("ref/last.dxf"));
  }
}

// The converter writes exactly what the conversion job writes for the desktop program.
TEST_F(FolderSources, EveryFixtureConvertsToItsGoldenFile) {
  const CommandRun run = Convert(
      {"-j", "4", "--target-mode", "folder", "--target-dir", dir / "out", FixturePath("dxf")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const auto written = TreeContent(dir.path() / "out");
  // Without a lower bound, a run that wrote nothing would pass, as the loop below would have
  // nothing to compare.
  EXPECT_GE(written.size(), 8u);
  for (const auto& [name, bytes] : written) {
    const fsys::path target(name);
    EXPECT_EQ(target.extension(), ".dxf") << name;
    // The target's name without .dxf selects the golden file.
    ExpectGolden(bytes, target.stem().string());
  }
}

}  // namespace
}  // namespace korvane::testing
