/*
 * Checks that UsableCores() follows the affinity mask of the process on Windows. The test saves
 * the mask in a ProcessAffinity, skips if fewer processors are permitted than the case wants, then
 * sets a mask of the lowest one or two permitted bits and expects exactly that count. The mask
 * applies to the whole process, so the destructor sets the saved one again for the tests that
 * follow.
 */
#include <windows.h>

#include "platform/usable_cores.h"

#include <gtest/gtest.h>

#include <bit>

namespace korvane {
namespace {

// The process's affinity mask, restored when the test ends.
class ProcessAffinity {
 public:
  ProcessAffinity() {
    saved_ = ::GetProcessAffinityMask(::GetCurrentProcess(), &process_, &system_) != 0;
  }
  ~ProcessAffinity() {
    if (saved_) ::SetProcessAffinityMask(::GetCurrentProcess(), process_);
  }
  ProcessAffinity(const ProcessAffinity&) = delete;
  ProcessAffinity& operator=(const ProcessAffinity&) = delete;

  bool Saved() const { return saved_; }
  DWORD_PTR Mask() const { return process_; }

 private:
  DWORD_PTR process_ = 0;
  DWORD_PTR system_ = 0;
  bool saved_ = false;
};

// The lowest count processors of mask.
DWORD_PTR LowestProcessors(DWORD_PTR mask, unsigned count) {
  DWORD_PTR narrow = 0;
  for (unsigned taken = 0; taken < count && mask != 0; ++taken) {
    // ~mask + 1 is the two's complement negation, so the AND leaves just the lowest set bit:
    // 0b1100 gives 0b0100, and 0b1000 on the next turn.
    const DWORD_PTR lowest = mask & (~mask + 1);
    narrow |= lowest;
    mask &= ~lowest;
  }
  return narrow;
}

class UsableCoresUnderAffinity : public ::testing::TestWithParam<unsigned> {};

TEST_P(UsableCoresUnderAffinity, CountsTheProcessorsOfTheMask) {
  const unsigned wanted = GetParam();
  ProcessAffinity affinity;
  ASSERT_TRUE(affinity.Saved()) << "GetProcessAffinityMask: error " << ::GetLastError();
  if (static_cast<unsigned>(std::popcount(affinity.Mask())) < wanted) {
    GTEST_SKIP() << "the process may use only " << std::popcount(affinity.Mask()) << " processors";
  }
  ASSERT_TRUE(
      ::SetProcessAffinityMask(::GetCurrentProcess(), LowestProcessors(affinity.Mask(), wanted)))
      << "SetProcessAffinityMask: error " << ::GetLastError();
  EXPECT_EQ(UsableCores(), wanted);
}

INSTANTIATE_TEST_SUITE_P(Processors, UsableCoresUnderAffinity, ::testing::Values(1u, 2u));

}  // namespace
}  // namespace korvane
