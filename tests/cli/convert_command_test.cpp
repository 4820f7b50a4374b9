/*
 * Checks the convert command on single files: where targets go, which status codes and exit codes
 * come out, and what happens to a target that exists or whose job fails. Most tests write small
 * sources into the temporary folder, call Convert in-process and look at the printed text and the
 * files. One test starts the built program through a shell instead, because it depends on the
 * working directory, and the last one calls AbsolutePath directly.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "cli/job_plan.h"
#include "cli_fixture.h"

namespace korvane {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

using testing::kDrawing;
using RunResult = testing::CommandRun;
class ConvertCommand : public testing::CliTest {};

TEST_F(ConvertCommand, ConvertsOneFileToTheGivenTarget) {
  WriteFileBytes(dir / "teil.fmc", kDrawing);
  // The folder aus does not exist yet, so the run has to create it for the target.
  const RunResult run = Convert({dir / "teil.fmc", "-o", dir / "aus/teil.dxf"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "Fehlerstatus: 0\r\n Quelldatei: " + (dir / "teil.fmc") + "\r\n Zieldatei:  " +
                         (dir / "aus/teil.dxf") + "\r\n Datei wurde fehlerfrei konvertiert!\r\n");
  EXPECT_TRUE(ReadFileBytes(dir / "aus/teil.dxf").ends_with("EOF\r\n"));
}

// Only the last extension is replaced, whatever its letter case: b.teil.fmc becomes b.teil.dxf and
// a.FMC becomes a.dxf.
TEST_F(ConvertCommand, PutsTargetsBesideTheirSources) {
  WriteFileBytes(dir / "a.FMC", kDrawing);
  WriteFileBytes(dir / "b.teil.fmc", kDrawing);
  const RunResult run = Convert({dir / "a.FMC", dir / "b.teil.fmc"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "a.dxf"));
  EXPECT_TRUE(std::filesystem::exists(dir / "b.teil.dxf"));
}

TEST_F(ConvertCommand, LeavesAnExistingTargetAloneUnlessOverwriting) {
  WriteFileBytes(dir / "teil.fmc", kDrawing);
  WriteFileBytes(dir / "teil.dxf", "alt");
  RunResult run = Convert({dir / "teil.fmc"});
  // A skipped job reports 12 but does not count as a failure, so the exit code stays 0.
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.out.starts_with("Fehlerstatus: 12\r\n"));
  EXPECT_EQ(ReadFileBytes(dir / "teil.dxf"), "alt");

  run = Convert({"--overwrite", dir / "teil.fmc"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.out.starts_with("Fehlerstatus: 0\r\n"));
  EXPECT_NE(ReadFileBytes(dir / "teil.dxf"), "alt");
}

TEST_F(ConvertCommand, FailedJobsGiveExitOneAndKeepTheirTargetOnlyInDebugMode) {
  WriteFileBytes(dir / "kurz.fmc", "eine Zeile\r\n");
  // fehlt.fmc is never written and gives 50; kurz.fmc has a single line and gives 55. One run
  // reports both, so the first failure does not stop the second job.
  RunResult run = Convert({dir / "fehlt.fmc", dir / "kurz.fmc"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("Fehlerstatus: 50\r\n"), std::string::npos);
  EXPECT_NE(run.out.find("Fehlerstatus: 55\r\n"), std::string::npos);

  WriteFileBytes(dir / "kurz.dxf", "alt");
  // The debug run must come first: the run after it, without --debug, removes the old kurz.dxf
  // although its job fails.
  run = Convert({"--debug", "--overwrite", dir / "kurz.fmc"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(ReadFileBytes(dir / "kurz.dxf"), "alt");
  run = Convert({"--overwrite", dir / "kurz.fmc"});
  EXPECT_FALSE(std::filesystem::exists(dir / "kurz.dxf"));
}

TEST_F(ConvertCommand, UsageErrorsGiveExitTwo) {
  // In order: no source at all, an unknown option, -o without its value, and one -o target for two
  // sources.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--gibt-es-nicht", "a.fmc"},
      {"-o"},
      {"a.fmc", "b.fmc", "-o", "x.dxf"},
  };
  for (const auto& args : cases) {
    const RunResult run = Convert(args);
    EXPECT_EQ(run.exit_code, 2) << ::testing::PrintToString(args);
    EXPECT_FALSE(run.err.empty());
  }
}

TEST(ConvertBinary, RelativePathsAreMadeAbsolute) {
  TempFolder dir;
  WriteFileBytes(dir / "teil.fmc", kDrawing);
#ifdef _WIN32
  // cmd.exe: double quotes, and "cd /d" to change the drive as well.
  const std::string program =
      std::filesystem::absolute(KORVANE_CONVERT_PATH).make_preferred().string();
  const std::string command =
      "cd /d \"" + dir.path().string() + "\" && \"" + program + "\" teil.fmc > log.txt";
#else
  // The redirection comes after the cd, so log.txt lands in the temporary folder; the quotes keep
  // paths with spaces in one piece.
  const std::string command =
      "cd '" + dir.path().string() + "' && '" KORVANE_CONVERT_PATH "' teil.fmc > log.txt";
#endif
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The source was given as the bare name teil.fmc, yet the log must show the target with its full
  // path.
  EXPECT_NE(ReadFileBytes(dir / "log.txt").find(" Zieldatei:  " + (dir / "teil.dxf")),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir / "teil.dxf"));
}

// The memory file system's paths are POSIX paths on every machine: one from the root is full
// already, also where the machine's own paths start with a drive.
TEST(AbsolutePath, APosixPathFromTheRootIsOnlyNormalised) {
  EXPECT_EQ(AbsolutePath("/job/./fmc/../liste.krv", PathStyle::Posix), "/job/liste.krv");
  // Doubled separators collapse into one, but a final separator stays.
  EXPECT_EQ(AbsolutePath("/job//dxf/", PathStyle::Posix), "/job/dxf/");
}

}  // namespace
}  // namespace korvane
