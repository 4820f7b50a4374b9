// FIFOs, shell pipes and signals exist only on POSIX systems (hence _posix). The converter runs
// as a child through bash, which makes the pipes ("<(...)", "|") as a user's shell would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/pipe_source.h"
#include "cli_fixture.h"
#include "support/spawned_process_posix.h"
#include "support/temp_folder.h"

namespace korvane::testing {
namespace {

namespace fsys = std::filesystem;
using namespace std::chrono_literals;

// Starts "bash -c script" with KORVANE naming the converter, stdout and stderr into files of
// dir; returns the process id.
pid_t SpawnShell(const TempFolder& dir, const std::string& script) {
  const std::string command = "KORVANE='" + std::string(KORVANE_CONVERT_PATH) + "'; cd '" +
                              dir.path().string() + "' && " + script;
  return SpawnProgram("/bin/bash", {"-c", command}, dir / "stdout.txt", dir / "stderr.txt");
}

int RunShell(const TempFolder& dir, const std::string& script) {
  const pid_t pid = SpawnShell(dir, script);
  return pid > 0 ? WaitForExit(pid, 30s) : -1;
}

struct PipeCase {
  const char* name;
  const char* script;
};

// Each way a shell hands over a pipe is read once, converted from the spool, and reported
// under the name it was given; the spool is gone afterwards.
TEST(PipeSource, PipesGivenAsSourceAreConvertedFromTheirContent) {
  for (const PipeCase& c : {
           PipeCase{"StandardInput", "\"$KORVANE\" - -o out.dxf < in.fmc"},
           PipeCase{"StandardInputFromAPipe", "cat in.fmc | \"$KORVANE\" - -o out.dxf"},
           PipeCase{"DevStdin", "cat in.fmc | \"$KORVANE\" /dev/stdin -o out.dxf"},
           PipeCase{"ProcessSubstitution", "\"$KORVANE\" <(cat in.fmc) -o out.dxf"},
           PipeCase{"NamedFifo",
                    "mkfifo f.fmc && { cat in.fmc > f.fmc & } && "
                    "\"$KORVANE\" f.fmc -o out.dxf"},
       }) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    WriteFileBytes(dir / "in.fmc", kDrawing);
    WriteFileBytes(dir / "expected.fmc", kDrawing);
    ASSERT_EQ(RunShell(dir, "\"$KORVANE\" expected.fmc -o expected.dxf"), 0);
    ASSERT_EQ(RunShell(dir, c.script), 0) << ReadFileBytes(dir / "stderr.txt");
    EXPECT_EQ(ReadFileBytes(dir / "out.dxf"), ReadFileBytes(dir / "expected.dxf"));
    const std::string out = ReadFileBytes(dir / "stdout.txt");
    EXPECT_EQ(out.find("korvane-spool"), std::string::npos) << out;
    EXPECT_NE(out.find("Fehlerstatus: 0\r\n"), std::string::npos) << out;
  }
}

TEST(PipeSource, APipeWithoutATargetIsAUsageError) {
  for (const char* script : {"\"$KORVANE\" - < in.fmc", "\"$KORVANE\" <(cat in.fmc)",
                             "cat in.fmc | \"$KORVANE\" /dev/stdin"}) {
    SCOPED_TRACE(script);
    TempFolder dir;
    WriteFileBytes(dir / "in.fmc", kDrawing);
    EXPECT_EQ(RunShell(dir, script), 2);
    EXPECT_NE(ReadFileBytes(dir / "stderr.txt").find("needs -o/--output"), std::string::npos);
  }
}

// A FIFO that no writer ever opens, and a writer that never stops: a signal ends either within a
// second, without a target.
TEST(PipeSource, SignalsEndTheReadOfAPipeThatWaitsOrNeverEnds) {
  for (const PipeCase& c : {
           PipeCase{"FifoWithoutWriter", "mkfifo f.fmc && exec \"$KORVANE\" f.fmc -o out.dxf"},
           PipeCase{"EndlessLine", "exec \"$KORVANE\" <(yes x | tr -d '\\n') -o out.dxf"},
       }) {
    for (const int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(signal));
      TempFolder dir;
      const pid_t pid = SpawnShell(dir, c.script);
      ASSERT_GT(pid, 0);
      std::this_thread::sleep_for(300ms);
      ::kill(pid, signal);
      EXPECT_EQ(WaitForExit(pid, 1500ms), 3);
      EXPECT_FALSE(fsys::exists(dir.path() / "out.dxf"));
    }
  }
}

using NotRegularSources = CliTest;

// A FIFO named like a drawing, found by a folder walk or named as one of several sources, fails
// with 50 and says why; the other sources are converted, and nothing waits for a writer.
TEST_F(NotRegularSources, AFifoFoundInAFolderFailsWith50AndTheOthersConvert) {
  Put("tree/a.fmc", kDrawing);
  Put("tree/sub/c.fmc", kOtherDrawing);
  ASSERT_EQ(::mkfifo((dir / "tree/b.fmc").c_str(), 0600), 0);
  const CommandRun run = Convert({"--format", "json", dir / "tree"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(Exists("tree/a.dxf"));
  EXPECT_TRUE(Exists("tree/sub/c.dxf"));
  EXPECT_FALSE(Exists("tree/b.dxf"));
  int refused = 0;
  for (const nlohmann::json& line : JsonLines(run.out)) {
    if (!line.contains("source") || line["source"] != dir / "tree/b.fmc") continue;
    ++refused;
    EXPECT_EQ(line["code"], 50);
    EXPECT_EQ(line["reason"], "not a regular file (a FIFO, socket or device); refused unread");
  }
  EXPECT_EQ(refused, 1) << run.out;
  EXPECT_NE(run.err.find(dir / "tree/b.fmc" + ": not a regular file"), std::string::npos)
      << run.err;
}

TEST(PipeSource, RecognisesTheNamesOfPipesAndFifos) {
  TempFolder dir;
  WriteFileBytes(dir / "plain.fmc", kDrawing);
  ASSERT_EQ(::mkfifo((dir / "named.fmc").c_str(), 0600), 0);
  EXPECT_TRUE(IsPipeSource("-"));
  EXPECT_TRUE(IsPipeSource("/dev/stdin"));
  EXPECT_TRUE(IsPipeSource("/dev/fd/63"));
  EXPECT_TRUE(IsPipeSource("/proc/self/fd/0"));
  EXPECT_TRUE(IsPipeSource(dir / "named.fmc"));
  EXPECT_FALSE(IsPipeSource(dir / "plain.fmc"));
  EXPECT_FALSE(IsPipeSource(dir / "missing.fmc"));
  EXPECT_FALSE(IsPipeSource(dir.path().string()));
}

}  // namespace
}  // namespace korvane::testing
