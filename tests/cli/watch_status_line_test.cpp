/*
 * Checks the text of a watch's counts and how it reaches a stream. One fixed series of counts with
 * a message in between runs for each output kind, and the whole stream is compared, control bytes
 * included.
 */
#include "cli/watch_status_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace korvane {
namespace {

TEST(WatchStatusText, NamesEachCount) {
  // The counts come in the text's order; 1 takes the singular "folder", 3 the plural.
  EXPECT_EQ(WatchStatusText({1, 0, 0, 0}), "watching 1 folder, 0 waiting, 0 converted, 0 failed");
  EXPECT_EQ(WatchStatusText({3, 2, 10, 1}),
            "watching 3 folders, 2 waiting, 10 converted, 1 failed");
}

struct StatusCase {
  const char* name;
  bool in_place;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes.
void PrintTo(const StatusCase& status_case, std::ostream* out) { *out << status_case.name; }

class WatchStatusLineOutput : public ::testing::TestWithParam<StatusCase> {};

// The same counts again write nothing; a message in between (Clear) makes the terminal line be
// drawn again, while a journal keeps its one line per change.
TEST_P(WatchStatusLineOutput, WritesOnlyChanges) {
  std::ostringstream err;
  WatchStatusLine line(err, GetParam().in_place);
  line.Show({1, 0, 0, 0});
  line.Show({1, 0, 0, 0});
  line.Show({1, 1, 0, 0});
  // In place this erases the line, so the message starts on an empty row; a journal gets nothing.
  line.Clear();
  err << "message\n";
  line.Show({1, 1, 0, 0});
  line.Show({1, 0, 1, 0});
  // Adds the newline the in-place line lacks; journal lines already end with theirs.
  line.Finish();
  EXPECT_EQ(err.str(), GetParam().expected);
}

// "\r\x1b[K" returns to the row's start and erases it, so no longer text shows through.
INSTANTIATE_TEST_SUITE_P(
    Outputs, WatchStatusLineOutput,
    ::testing::Values(
        StatusCase{"Journal", false,
                   "korvane-convert: watching 1 folder, 0 waiting, 0 converted, 0 failed\n"
                   "korvane-convert: watching 1 folder, 1 waiting, 0 converted, 0 failed\n"
                   "message\n"
                   "korvane-convert: watching 1 folder, 0 waiting, 1 converted, 0 failed\n"},
        StatusCase{"Terminal", true,
                   "\r\x1b[Kkorvane-convert: watching 1 folder, 0 waiting, 0 converted, 0 failed"
                   "\r\x1b[Kkorvane-convert: watching 1 folder, 1 waiting, 0 converted, 0 failed"
                   "\r\x1b[Kmessage\n"
                   "\r\x1b[Kkorvane-convert: watching 1 folder, 1 waiting, 0 converted, 0 failed"
                   "\r\x1b[Kkorvane-convert: watching 1 folder, 0 waiting, 1 converted, 0 failed"
                   "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
