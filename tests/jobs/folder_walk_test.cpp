/*
 * Checks that a name counts when its last four characters are ".fmc" in any case, so ".fmc" alone
 * passes but "fmc" does not.
 */
#include <gtest/gtest.h>

#include "jobs/folder_walk.h"

namespace korvane::testing {
namespace {

TEST(IsFmcFileName, EndsInFmcInAnyCase) {
  for (const char* name : {"a.fmc", "B.FMC", "Teil.Fmc", "g.fmc.fmc", ".fmc", "x.fMc"}) {
    EXPECT_TRUE(IsFmcFileName(name)) << name;
  }
  for (const char* name : {"d.fmc.bak", "e.fmcx", "f.txt", "abc", "fmc", "a.fm", "a_fmc", ""}) {
    EXPECT_FALSE(IsFmcFileName(name)) << name;
  }
}

}  // namespace
}  // namespace korvane::testing
