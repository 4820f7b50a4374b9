#include "cli/settle_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using Paths = std::vector<std::string>;

constexpr FileStamp kFirst{100, 1'000};
constexpr FileStamp kGrown{250, 1'500};

TEST(SettleTracker, AFileSettlesOnceItsStampHasStayedTheSameForTheSettleTime) {
  SettleTracker tracker(2000);
  tracker.Saw("/in/a.fmc", kFirst, 0);
  tracker.Saw("/in/a.fmc", kFirst, 1500);  // seen again unchanged: the time runs on
  EXPECT_EQ(tracker.NextDue(), 2000);
  EXPECT_TRUE(tracker.TakeSettled(1999).empty());
  EXPECT_EQ(tracker.TakeSettled(2000), Paths{"/in/a.fmc"});
  EXPECT_TRUE(tracker.Empty());
  EXPECT_FALSE(tracker.NextDue().has_value());
}

// A file written in pieces with pauses shorter than the settle time settles only after its
// last piece.
TEST(SettleTracker, EveryChangeOfSizeOrTimeStartsTheSettleTimeAnew) {
  SettleTracker tracker(2000);
  tracker.Saw("/in/a.fmc", kFirst, 0);
  tracker.Saw("/in/a.fmc", kGrown, 1900);
  EXPECT_TRUE(tracker.TakeSettled(2500).empty());
  tracker.Saw("/in/a.fmc", FileStamp{250, 1'700}, 3000);  // same size, new time
  EXPECT_TRUE(tracker.TakeSettled(4999).empty());
  EXPECT_EQ(tracker.TakeSettled(5000), Paths{"/in/a.fmc"});
}

TEST(SettleTracker, FilesSettleEachOnTheirOwnAndRemovedOnesAreForgotten) {
  SettleTracker tracker(200);
  tracker.Saw("/in/b.fmc", kFirst, 100);
  tracker.Saw("/in/a.fmc", kFirst, 0);
  tracker.Saw("/in/c.fmc", kFirst, 50);
  tracker.Forget("/in/c.fmc");
  tracker.Forget("/in/never-seen.fmc");
  EXPECT_EQ(tracker.Tracked(), (Paths{"/in/a.fmc", "/in/b.fmc"}));
  EXPECT_EQ(tracker.NextDue(), 200);
  EXPECT_EQ(tracker.TakeSettled(250), Paths{"/in/a.fmc"});
  EXPECT_EQ(tracker.TakeSettled(300), Paths{"/in/b.fmc"});
  // A file that changes after it was taken is tracked again, to be converted again.
  tracker.Saw("/in/a.fmc", kGrown, 400);
  EXPECT_EQ(tracker.TakeSettled(600), Paths{"/in/a.fmc"});
}

}  // namespace
}  // namespace korvane
