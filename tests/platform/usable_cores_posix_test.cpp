/*
 * Checks UsableCores() against the affinity mask the kernel reports for the calling thread. The
 * parameterised test narrows the thread to its first one or two permitted processors and expects
 * that count, lowered where a cgroup quota allows less; the plain test leaves the mask alone and
 * checks only the bounds. Both hold a ThreadAffinity, which reads the mask on construction and
 * writes it back on destruction, so it has to exist before the thread is narrowed.
 */
#include "platform/usable_cores.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cgroup_cpu_limit.h"

namespace korvane {
namespace {

// The calling thread's affinity as a list of processor numbers, restored when the test ends.
class ThreadAffinity {
 public:
  ThreadAffinity() : size_(CPU_ALLOC_SIZE(kProcessors)), set_(CPU_ALLOC(kProcessors)) {
    CPU_ZERO_S(size_, set_);
    saved_ = sched_getaffinity(0, size_, set_) == 0;
  }
  ~ThreadAffinity() {
    // After a failed read set_ holds no mask worth restoring, so nothing is written back.
    if (saved_) sched_setaffinity(0, size_, set_);
    CPU_FREE(set_);
  }
  ThreadAffinity(const ThreadAffinity&) = delete;
  ThreadAffinity& operator=(const ThreadAffinity&) = delete;

  bool Saved() const { return saved_; }

  std::vector<int> Processors() const {
    std::vector<int> processors;
    for (int cpu = 0; cpu < kProcessors; ++cpu) {
      if (CPU_ISSET_S(cpu, size_, set_)) processors.push_back(cpu);
    }
    return processors;
  }

  // Lets the calling thread run on the given processors only; false if the kernel refuses.
  bool NarrowTo(const std::vector<int>& processors) const {
    cpu_set_t* narrow = CPU_ALLOC(kProcessors);
    CPU_ZERO_S(size_, narrow);
    for (int cpu : processors) CPU_SET_S(cpu, size_, narrow);
    const bool set = sched_setaffinity(0, size_, narrow) == 0;
    CPU_FREE(narrow);
    return set;
  }

 private:
  // sched_getaffinity fails with EINVAL when the set is smaller than the kernel's own mask, so
  // this allows for 65536 processors where a plain cpu_set_t ends at 1024.
  static constexpr int kProcessors = 1 << 16;
  std::size_t size_;
  cpu_set_t* set_;
  bool saved_ = false;
};

std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// What a cgroup quota leaves at most, for machines where the test itself runs under one.
unsigned QuotaOr(unsigned cores) {
  const std::optional<std::string> own_cgroup = ReadText("/proc/self/cgroup");
  if (!own_cgroup) return cores;
  // Without a limit value_or gives cores back and min changes nothing; a limit of 1 turns 2 into
  // 1.
  return std::min(cores, CgroupCpuLimit(*own_cgroup, "/sys/fs/cgroup", ReadText).value_or(cores));
}

class UsableCoresUnderAffinity : public ::testing::TestWithParam<unsigned> {};

TEST_P(UsableCoresUnderAffinity, CountsTheProcessorsTheThreadMayUse) {
  const unsigned wanted = GetParam();
  ThreadAffinity affinity;
  ASSERT_TRUE(affinity.Saved()) << "sched_getaffinity: errno " << errno;
  std::vector<int> processors = affinity.Processors();
  if (processors.size() < wanted) GTEST_SKIP() << "only " << processors.size() << " processors";
  // Keeps the lowest permitted numbers: with 2 wanted, {3, 5, 8} becomes {3, 5}. Processors 0 and
  // 1 may lie outside the permitted set.
  processors.resize(wanted);
  ASSERT_TRUE(affinity.NarrowTo(processors)) << "sched_setaffinity: errno " << errno;
  EXPECT_EQ(UsableCores(), QuotaOr(wanted));
}

INSTANTIATE_TEST_SUITE_P(Processors, UsableCoresUnderAffinity, ::testing::Values(1u, 2u));

TEST(UsableCores, NeverMoreThanTheAffinityAllows) {
  ThreadAffinity affinity;
  ASSERT_TRUE(affinity.Saved());
  const unsigned cores = UsableCores();
  EXPECT_GE(cores, 1u);
  EXPECT_LE(cores, affinity.Processors().size());
}

}  // namespace
}  // namespace korvane
