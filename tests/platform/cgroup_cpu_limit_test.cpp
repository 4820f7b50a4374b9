/*
 * Checks how a CPU limit is worked out from cgroup text, using strings and an in-memory map in
 * place of the system's own files. Two parameterized suites cover the parsers on their own: one
 * for the content of a cpu.max file, one for the text that names the process's cgroup. The tree
 * tests then run the whole lookup through CgroupCpuLimit, whose file access is a callback that
 * CgroupTree supplies. As that callback records each path, these tests pin down which files are
 * read and in what order as well as the result.
 */
#include "platform/cgroup_cpu_limit.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {
namespace {

// An empty cores means that the text sets no limit, which covers both "max" and text that cannot
// be parsed.
struct CpuMaxCase {
  std::string_view text;
  std::optional<unsigned> cores;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CpuMaxCase. A failing case is then reported by its text.
void PrintTo(const CpuMaxCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CpuMaxText : public ::testing::TestWithParam<CpuMaxCase> {};

TEST_P(CpuMaxText, GivesTheQuotientRoundedUpOrNoLimit) {
  EXPECT_EQ(CpuMaxCores(GetParam().text), GetParam().cores);
}

// The first number is divided by the second and rounded up: 150000 / 100000 = 1.5 gives 2, and
// 30000 / 100000 = 0.3 gives 1, so a small quota never becomes zero cores. The final newline is
// optional.
INSTANTIATE_TEST_SUITE_P(
    Limits, CpuMaxText,
    ::testing::Values(CpuMaxCase{"max 100000\n", std::nullopt}, CpuMaxCase{"200000 100000\n", 2},
                      CpuMaxCase{"100000 100000", 1}, CpuMaxCase{"150000 100000\n", 2},
                      CpuMaxCase{"30000 100000\n", 1}, CpuMaxCase{"6400000 100000\n", 64},
                      CpuMaxCase{"50000 10000\n", 5},
                      // Far beyond any machine: the largest count, not a wrapped-around one.
                      CpuMaxCase{"18446744073709551615 1\n", 4294967295u}));

// Parsing is strict: a leading space, a sign, an exponent or a third field voids the whole text. A
// zero on either side gives no limit, and so does 99999999999999999999, which does not fit in 64
// bits.
INSTANTIATE_TEST_SUITE_P(
    Malformed, CpuMaxText,
    ::testing::Values(CpuMaxCase{"", std::nullopt}, CpuMaxCase{"\n", std::nullopt},
                      CpuMaxCase{"garbage", std::nullopt}, CpuMaxCase{"200000", std::nullopt},
                      CpuMaxCase{"200000 ", std::nullopt},
                      CpuMaxCase{" 200000 100000", std::nullopt},
                      CpuMaxCase{"-200000 100000", std::nullopt},
                      CpuMaxCase{"2e5 100000", std::nullopt}, CpuMaxCase{"200000 0", std::nullopt},
                      CpuMaxCase{"0 100000", std::nullopt}, CpuMaxCase{"max", std::nullopt},
                      CpuMaxCase{"max garbage", std::nullopt},
                      CpuMaxCase{"200000 100000 7", std::nullopt},
                      CpuMaxCase{"99999999999999999999 100000", std::nullopt}));

struct CgroupFileCase {
  std::string_view text;
  std::optional<std::string> path;
};

void PrintTo(const CgroupFileCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ProcSelfCgroup : public ::testing::TestWithParam<CgroupFileCase> {};

TEST_P(ProcSelfCgroup, GivesTheUnifiedHierarchyPath) {
  EXPECT_EQ(CgroupV2Path(GetParam().text), GetParam().path);
}

// "10::/x" holds "0::/x" but not at the start of its line, so it must not match. Two dots count as
// a way upwards only when they are a whole path component, hence "/a..b/c" is kept.
INSTANTIATE_TEST_SUITE_P(
    Texts, ProcSelfCgroup,
    ::testing::Values(
        CgroupFileCase{"0::/\n", "/"},
        CgroupFileCase{"0::/system.slice/korvane.service\n", "/system.slice/korvane.service"},
        CgroupFileCase{"0::/slurm/uid_1000/job_42", "/slurm/uid_1000/job_42"},
        // A hybrid system lists the v1 controllers before the unified line.
        CgroupFileCase{"4:memory:/a\n3:cpu,cpuacct:/b\n0::/user.slice/c\n", "/user.slice/c"},
        CgroupFileCase{"4:memory:/a\n3:cpu,cpuacct:/b\n", std::nullopt},
        CgroupFileCase{"", std::nullopt}, CgroupFileCase{"0::\n", std::nullopt},
        CgroupFileCase{"10::/x\n", std::nullopt},
        // Outside the namespace's root the kernel gives a path upwards: nothing to read there.
        CgroupFileCase{"0::/../../x\n", std::nullopt}, CgroupFileCase{"0::/a/..\n", std::nullopt},
        CgroupFileCase{"0::/a..b/c\n", "/a..b/c"}));

// The files of a cgroup tree, and every path that was asked for.
struct CgroupTree {
  std::map<std::string, std::string> files;
  std::vector<std::string> asked;

  // The returned callback holds a pointer to this tree, so the tree must outlive it and stay in
  // place. A path is recorded before the lookup, so files that don't exist show up in asked too.
  ReadSmallText Reader() {
    return [this](const std::string& path) -> std::optional<std::string> {
      asked.push_back(path);
      const auto found = files.find(path);
      if (found == files.end()) return std::nullopt;
      return found->second;
    };
  }
};

constexpr std::string_view kService = "0::/system.slice/korvane.service\n";

struct TreeCase {
  const char* name;
  std::map<std::string, std::string> files;
  std::optional<unsigned> limit;
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class CgroupTreeLimit : public ::testing::TestWithParam<TreeCase> {};

TEST_P(CgroupTreeLimit, TheSmallestLimitOnTheWayUpWins) {
  CgroupTree tree{GetParam().files, {}};
  EXPECT_EQ(CgroupCpuLimit(kService, "/cg", tree.Reader()), GetParam().limit);
  const std::vector<std::string> upward = {"/cg/system.slice/korvane.service/cpu.max",
                                           "/cg/system.slice/cpu.max", "/cg/cpu.max"};
  // All three levels are read in every case, even after a limit was found, since a parent may be
  // lower.
  EXPECT_EQ(tree.asked, upward);
}

// In OwnLowerThanParent the own 1.5 cores round up to 2 and beat the parent's 8. A level that is
// missing, "max" or garbage takes no part in the minimum.
INSTANTIATE_TEST_SUITE_P(
    Trees, CgroupTreeLimit,
    ::testing::Values(
        TreeCase{"NoFiles", {}, std::nullopt},
        TreeCase{"NoLimitAnywhere",
                 {{"/cg/system.slice/korvane.service/cpu.max", "max 100000\n"},
                  {"/cg/system.slice/cpu.max", "max 100000\n"}},
                 std::nullopt},
        TreeCase{"OwnLimit", {{"/cg/system.slice/korvane.service/cpu.max", "200000 100000\n"}}, 2},
        TreeCase{"ParentLowerThanOwn",
                 {{"/cg/system.slice/korvane.service/cpu.max", "400000 100000\n"},
                  {"/cg/system.slice/cpu.max", "200000 100000\n"}},
                 2},
        TreeCase{"OwnLowerThanParent",
                 {{"/cg/system.slice/korvane.service/cpu.max", "150000 100000\n"},
                  {"/cg/system.slice/cpu.max", "800000 100000\n"}},
                 2},
        TreeCase{"OnlyTheNamespaceRoot",
                 {{"/cg/system.slice/korvane.service/cpu.max", "max 100000\n"},
                  {"/cg/cpu.max", "300000 100000\n"}},
                 3},
        TreeCase{"GarbageIgnoredBesideALimit",
                 {{"/cg/system.slice/korvane.service/cpu.max", "garbage"},
                  {"/cg/system.slice/cpu.max", "30000 100000\n"}},
                 1}));

// The tree does hold a limit at the mount point, so an empty result shows that the lookup stopped
// before reading and did not fall back to the root.
TEST(CgroupCpuLimit, ReadsNothingWithoutAUnifiedCgroup) {
  CgroupTree tree{{{"/cg/cpu.max", "100000 100000\n"}}, {}};
  EXPECT_EQ(CgroupCpuLimit("3:cpu:/x\n", "/cg", tree.Reader()), std::nullopt);
  EXPECT_EQ(CgroupCpuLimit("0::/../x\n", "/cg", tree.Reader()), std::nullopt);
  EXPECT_TRUE(tree.asked.empty());
}

// Here the process's own cgroup and the mount point are the same folder: it is asked once, and
// without a doubled slash in the path.
TEST(CgroupCpuLimit, TheRootCgroupReadsOnlyTheMountPoint) {
  CgroupTree tree{{{"/cg/cpu.max", "100000 100000\n"}}, {}};
  EXPECT_EQ(CgroupCpuLimit("0::/\n", "/cg", tree.Reader()), 1u);
  EXPECT_EQ(tree.asked, std::vector<std::string>{"/cg/cpu.max"});
}

}  // namespace
}  // namespace korvane
