// Runs over archives: sources from a list, shards of one run for several processes or nodes,
// and repeated runs that convert only what is missing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <set>

#include "cli/shard.h"
#include "cli_fixture.h"

namespace korvane::testing {
namespace {

namespace fsys = std::filesystem;

// The job objects of a JSON run, by target, and its summary.
struct JsonRun {
  std::map<std::string, nlohmann::json> jobs;
  nlohmann::json summary;
};

JsonRun ParseRun(const std::string& out) {
  JsonRun run;
  for (const nlohmann::json& line : JsonLines(out)) {
    if (line.contains("summary")) {
      run.summary = line["summary"];
    } else {
      EXPECT_TRUE(run.jobs.emplace(line["target"], line).second) << line;
    }
  }
  return run;
}

class ArchiveRun : public CliTest {
 protected:
  // A small archive: parts in nested folders, two of them of the same name.
  void PutArchive(const std::string& root) {
    for (const char* name : {"a.fmc", "b.fmc", "c.fmc", "auftrag1/d.fmc", "auftrag1/e.fmc",
                             "auftrag2/d.fmc", "auftrag2/tief/f.fmc", "auftrag2/tief/g.fmc"}) {
      Put(root + "/" + name, kDrawing);
    }
  }
};

TEST(ShardHash, IsFnv1aOverTheKeyWithEitherSeparator) {
  // Published FNV-1a test values: the same on every platform.
  EXPECT_EQ(ShardHash(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(ShardHash("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(ShardHash("foobar"), 0x85944171f73967e8ULL);
  EXPECT_EQ(ShardHash("auftrag1\\d.dxf"), ShardHash("auftrag1/d.dxf"));
  EXPECT_NE(ShardHash("auftrag1/d.dxf"), ShardHash("auftrag2/d.dxf"));
}

TEST(ShardKey, IsTheTargetBelowItsRoot) {
  const struct {
    const char* target;
    const char* root;
    const char* key;
  } cases[] = {{"/cnc/dxf/a/b.dxf", "/cnc/dxf", "a/b.dxf"},
               {"/cnc/dxf/a/b.dxf", "/cnc/dxf/", "a/b.dxf"},
               {"/cnc/dxf//b.dxf", "/cnc/dxf", "b.dxf"},
               {"/cnc/dxf2/b.dxf", "/cnc/dxf", "/cnc/dxf2/b.dxf"},
               {"/cnc/dxf", "/cnc/dxf", "/cnc/dxf"},
               {"/b.dxf", "/", "b.dxf"},
               {"C:\\cnc\\dxf\\a\\b.dxf", "C:\\cnc\\dxf", "a\\b.dxf"},
               {"teile/b.dxf", "", "teile/b.dxf"}};
  for (const auto& c : cases) EXPECT_EQ(ShardKey(c.target, c.root), c.key) << c.target;
}

TEST(ParseShard, TakesKOfNOnly) {
  EXPECT_EQ(ParseShard("0/1"), (Shard{0, 1}));
  EXPECT_EQ(ParseShard("7/8"), (Shard{7, 8}));
  for (const char* text :
       {"8/8", "1/0", "/2", "1/", "a/2", "1/2x", "-1/2", "+1/2", " 1/2", "1/99999999999"}) {
    EXPECT_FALSE(ParseShard(text)) << text;
  }
}

// Every job lands in exactly one of N shards, and every target in one shard only: two
// processes never write the same target.
TEST_F(ArchiveRun, ShardsSplitTheRunWithoutGapOrOverlap) {
  PutArchive("fmc");
  const std::string fmc = dir / "fmc";
  for (const std::string mode : {"beside", "folder", "mirror"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> common = {"--dry-run", "--format", "json", "--target-mode", mode, fmc};
    if (mode != "beside") common.insert(common.end(), {"--target-dir", dir / "dxf"});
    if (mode == "mirror") common.insert(common.end(), {"--source-dir", fmc});
    std::multiset<std::string> all_jobs;
    for (const nlohmann::json& line : JsonLines(Convert(common).out)) all_jobs.insert(line.dump());
    ASSERT_EQ(all_jobs.size(), 8u);

    std::multiset<std::string> jobs_of_shards;
    std::map<std::string, int> shard_of_target;
    for (int k = 0; k < 3; ++k) {
      std::vector<std::string> args = common;
      args.insert(args.end(), {"--shard", std::to_string(k) + "/3"});
      const CommandRun run = Convert(args);
      ASSERT_EQ(run.exit_code, 0) << run.err;
      for (const nlohmann::json& line : JsonLines(run.out)) {
        jobs_of_shards.insert(line.dump());
        const auto [known, added] = shard_of_target.emplace(line["target"], k);
        EXPECT_EQ(known->second, k) << line;
      }
    }
    EXPECT_EQ(jobs_of_shards, all_jobs);
  }
}

// A job list's rows are split alike; each keeps its row number in the list.
TEST_F(ArchiveRun, ShardsOfAJobListKeepTheirRows) {
  std::string list;
  for (int row = 1; row <= 6; ++row) {
    const std::string name = "teil" + std::to_string(row);
    Put("fmc/" + name + ".fmc", kDrawing);
    list += "[" + std::to_string(row) + "]\r\nM\r\n" + dir / ("fmc/" + name + ".fmc") + "\r\n" +
            dir / ("dxf/" + name + ".dxf") + "\r\n";
  }
  Put("auftrag.krv", list + "[E]\r\n\r\n");
  std::set<int> rows;
  for (int k = 0; k < 2; ++k) {
    const CommandRun run = Convert({"--dry-run", "--format", "json", "--list", dir / "auftrag.krv",
                                    "--shard", std::to_string(k) + "/2"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    for (const nlohmann::json& line : JsonLines(run.out)) {
      const int row = line["row"];
      EXPECT_TRUE(rows.insert(row).second) << row;
      EXPECT_EQ(line["target"], dir / ("dxf/teil" + std::to_string(row) + ".dxf"));
    }
  }
  EXPECT_EQ(rows, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ArchiveRun, JobsOfTheSameTargetShareTheirShard) {
  PutArchive("fmc");
  for (int k = 0; k < 4; ++k) {
    const CommandRun run =
        Convert({"--dry-run", "--format", "json", "--target-mode", "folder", "--target-dir",
                 dir / "dxf", "--shard", std::to_string(k) + "/4", dir / "fmc"});
    int d_jobs = 0;
    for (const nlohmann::json& line : JsonLines(run.out))
      d_jobs += line["target"] == dir / "dxf/d.dxf";
    EXPECT_TRUE(d_jobs == 0 || d_jobs == 2) << "shard " << k;
  }
}

// A node that mounts the archive elsewhere picks the same jobs: the key is the target below
// the target folder, or below the SOURCE folder for beside.
TEST_F(ArchiveRun, ShardsPickTheSameFilesWhereverTheTreeIsMounted) {
  PutArchive("knoten1/archiv");
  PutArchive("knoten2/mnt/cnc/archiv");
  const auto picked = [&](const std::string& root, bool mirror) {
    std::vector<std::string> args = {"--dry-run", "--format", "json",
                                     "--shard",   "1/3",      root + "/archiv"};
    if (mirror) {
      args.insert(args.end(), {"--target-mode", "mirror", "--source-dir", root + "/archiv",
                               "--target-dir", root + "/dxf"});
    }
    std::set<std::string> relative;
    for (const nlohmann::json& line : JsonLines(Convert(args).out)) {
      relative.insert(
          fsys::path(line["target"].get<std::string>()).lexically_relative(root).string());
    }
    return relative;
  };
  for (const bool mirror : {false, true}) {
    SCOPED_TRACE(mirror);
    const std::set<std::string> first = picked(dir / "knoten1", mirror);
    EXPECT_FALSE(first.empty());
    EXPECT_LT(first.size(), 8u);
    EXPECT_EQ(first, picked(dir / "knoten2/mnt/cnc", mirror));
  }
}

TEST_F(ArchiveRun, ShardAutoTakesTheSlurmArrayTask) {
  PutArchive("fmc");
  const std::vector<std::string> common = {"--dry-run", "--format", "json", dir / "fmc"};
  std::vector<std::string> explicit_args = common;
  explicit_args.insert(explicit_args.end(), {"--shard", "2/5"});
  const std::string expected = Convert(explicit_args).out;

  std::vector<std::string> auto_args = common;
  auto_args.insert(auto_args.end(), {"--shard", "auto"});
  variables = {{"SLURM_ARRAY_TASK_ID", "12"},
               {"SLURM_ARRAY_TASK_MIN", "10"},
               {"SLURM_ARRAY_TASK_COUNT", "5"}};
  CommandRun run = Convert(auto_args);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, expected);

  // An array with steps (--array=10-18:2) has task ids that are no shard index.
  variables["SLURM_ARRAY_TASK_ID"] = "18";
  run = Convert(auto_args);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("is not below SLURM_ARRAY_TASK_COUNT"), std::string::npos) << run.err;

  variables.erase("SLURM_ARRAY_TASK_MIN");
  run = Convert(auto_args);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("SLURM_ARRAY_TASK_MIN is not set"), std::string::npos) << run.err;
}

TEST_F(ArchiveRun, SummaryOfAShardNamesIt) {
  PutArchive("fmc");
  const CommandRun run = Convert({"--format", "json", "--shard", "1/2", dir / "fmc"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const JsonRun parsed = ParseRun(run.out);
  EXPECT_EQ(parsed.summary["shard"], (nlohmann::json{{"index", 1}, {"count", 2}}));
  EXPECT_EQ(parsed.summary["converted"], parsed.jobs.size());
}

// The list names files and folders as the command line would, in either separator; the
// jobs come in list order after the SOURCE arguments.
TEST_F(ArchiveRun, FilesFromAListOrStdinAreSourcesLikeArguments) {
  PutArchive("fmc");
  const std::string fmc = dir / "fmc";
  const std::vector<std::string> given = {fmc + "/auftrag2", fmc + "/a.fmc", fmc + "/b.fmc"};
  std::vector<std::string> args = {"--dry-run", "--format", "json", fmc + "/c.fmc"};
  const std::string expected = Convert([&] {
                                 std::vector<std::string> all = args;
                                 all.insert(all.end(), given.begin(), given.end());
                                 return all;
                               }())
                                   .out;
  ASSERT_EQ(JsonLines(expected).size(), 6u);

  Put("liste.txt", given[0] + "\n\n" + given[1] + "\r\n" + given[2]);
  std::vector<std::string> from_file = args;
  from_file.insert(from_file.end(), {"--files-from", dir / "liste.txt"});
  EXPECT_EQ(Convert(from_file).out, expected);

  stdin_text = given[0] + '\0' + given[1] + '\0' + given[2] + '\0';
  std::vector<std::string> from_stdin = args;
  from_stdin.insert(from_stdin.end(), {"-0", "--files-from", "-"});
  EXPECT_EQ(Convert(from_stdin).out, expected);

  // Without -0 the names of a NUL list would be read only up to their first NUL.
  std::vector<std::string> wrong = args;
  wrong.insert(wrong.end(), {"--files-from", "-"});
  const CommandRun refused = Convert(wrong);
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find("give -0"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.out, "");
}

TEST_F(ArchiveRun, AListAloneIsEnoughAndMayBeEmpty) {
  Put("fmc/a.fmc", kDrawing);
  Put("liste.txt", dir / "fmc/a.fmc\n");
  CommandRun run = Convert({"--files-from", dir / "liste.txt", "--sync"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(Exists("fmc/a.dxf"));

  Put("leer.txt", "");
  run = Convert({"--files-from", dir / "leer.txt"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
}

// Shards run one after the other, a crash-free stand-in for a cluster: together they convert
// the whole archive once; started again, they convert nothing and only count what is done.
TEST_F(ArchiveRun, RepeatedShardedRunsConvertOnlyWhatIsMissing) {
  PutArchive("fmc");
  const auto run_shards = [&] {
    std::map<std::string, int> converted;
    std::size_t skipped = 0;
    for (int k = 0; k < 3; ++k) {
      const CommandRun run =
          Convert({"--format", "json", "--target-mode", "mirror", "--source-dir", dir / "fmc",
                   "--target-dir", dir / "dxf", "--shard", std::to_string(k) + "/3", dir / "fmc"});
      EXPECT_EQ(run.exit_code, 0) << run.err;
      const JsonRun parsed = ParseRun(run.out);
      for (const auto& [target, job] : parsed.jobs) converted[target] += job["code"] == 0;
      skipped += parsed.summary["skipped"].get<std::size_t>();
    }
    return std::make_pair(converted, skipped);
  };
  const auto [first, first_skipped] = run_shards();
  EXPECT_EQ(first.size(), 8u);
  for (const auto& [target, count] : first) EXPECT_EQ(count, 1) << target;
  EXPECT_EQ(first_skipped, 0u);

  fsys::remove(dir.path() / "dxf/auftrag2/tief/f.dxf");
  const auto [second, second_skipped] = run_shards();
  int converted_again = 0;
  for (const auto& [target, count] : second) converted_again += count;
  EXPECT_EQ(converted_again, 1);
  EXPECT_EQ(second.at(dir / "dxf/auftrag2/tief/f.dxf"), 1);
  EXPECT_EQ(second_skipped, 7u);
}

}  // namespace
}  // namespace korvane::testing
