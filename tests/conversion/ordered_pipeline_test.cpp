#include "conversion/ordered_pipeline.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "conversion/worker_pool.h"

namespace korvane {
namespace {

struct Item {
  int index = -1;
  void Clear() { index = -1; }
};

// Lets the work on the items end in a given order, whatever order the workers take them in.
class WorkOrder {
 public:
  explicit WorkOrder(std::vector<int> order) : order_(std::move(order)) {}

  void WaitForTurnOf(int index) {
    std::unique_lock lock(mutex_);
    turn_.wait(lock, [&] { return open_ || (next_ < order_.size() && order_[next_] == index); });
    if (!open_) ++next_;
    turn_.notify_all();
  }

  // Lets every remaining work end, so that the workers can be joined after a stop.
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    turn_.notify_all();
  }

 private:
  std::vector<int> order_;
  std::size_t next_ = 0;
  bool open_ = false;
  std::mutex mutex_;
  std::condition_variable turn_;
};

struct Case {
  std::string name;
  unsigned threads;
  std::vector<int> work_order;  // the order in which the work on the items ends
  int stop_at;                  // the item whose finish stops the pass; -1 for none
  std::vector<int> finished;
  bool refuses_a_later_item;  // a Submit after the stop returns false
};

class OrderedPipelineOrder : public testing::TestWithParam<Case> {};

struct PassOutcome {
  std::vector<int> finished;
  bool refused = false;
  bool all_finished = false;
};

PassOutcome RunPass(const Case& c, WorkerPool& pool, OrderedPipeline<Item>::Items& kept) {
  WorkOrder order(c.work_order);
  PassOutcome outcome;  // only the calling thread touches it
  OrderedPipeline<Item> pipeline(
      pool, c.threads, kept, [&](Item& item) { order.WaitForTurnOf(item.index); },
      [&](Item& item) {
        outcome.finished.push_back(item.index);
        return item.index != c.stop_at;
      });
  for (int i = 0; i < static_cast<int>(c.work_order.size()); ++i) {
    std::unique_ptr<Item> item = pipeline.NewItem();
    EXPECT_EQ(item->index, -1) << "a reused item comes back cleared";
    item->index = i;
    if (!pipeline.Submit(std::move(item))) {
      outcome.refused = true;
      break;
    }
  }
  outcome.all_finished = pipeline.Finish();
  // Lets every remaining work end, so that the pipeline can end after a stop.
  order.Open();
  return outcome;
}

// Two passes one after the other on one pool, the second with the items the first left: both
// go alike, and the second starts no further threads.
TEST_P(OrderedPipelineOrder, FinishesInSubmitOrderAndNothingAfterAStop) {
  const Case& c = GetParam();
  WorkerPool pool;
  OrderedPipeline<Item>::Items kept;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    const PassOutcome outcome = RunPass(c, pool, kept);
    EXPECT_EQ(outcome.finished, c.finished);
    EXPECT_EQ(outcome.all_finished, c.stop_at < 0);
    if (c.refuses_a_later_item) {
      EXPECT_TRUE(outcome.refused);
    }
    EXPECT_FALSE(kept.empty()) << "the items stay for the next pass";
    EXPECT_LE(kept.size(), c.threads + 3);
    EXPECT_EQ(pool.Threads(), c.threads);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderedPipelineOrder,
    testing::Values(
        Case{"OneThreadInOrder", 1, {0, 1, 2, 3, 4, 5, 6, 7}, -1, {0, 1, 2, 3, 4, 5, 6, 7}, false},
        Case{"FourThreadsInReverse", 4, {3, 2, 1, 0}, -1, {0, 1, 2, 3}, false},
        Case{"TwoThreadsNeighboursSwapped", 2, {1, 0, 3, 2, 5, 4}, -1, {0, 1, 2, 3, 4, 5}, false},
        Case{"StopAtTheFirstItemWhileLaterOnesAreDone", 4, {2, 3, 0, 1}, 0, {0}, false},
        Case{"StopInTheMiddleOfALongPass", 1, {0, 1, 2, 3, 4, 5, 6, 7}, 1, {0, 1}, true}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The tasks of one Run go at once (each waits for all of them, so too few threads would hang),
// a later Run takes the threads that became free, and a larger one starts only those missing.
TEST(WorkerPool, RunsTheTasksOfARunAtOnceAndReusesFreeThreads) {
  WorkerPool pool;
  std::mutex mutex;
  std::condition_variable changed;
  int started = 0;
  int ended = 0;
  const auto run_together = [&](unsigned count) {
    const int target = started + static_cast<int>(count);
    pool.Run(count, [&, target] {
      std::unique_lock lock(mutex);
      ++started;
      changed.notify_all();
      changed.wait(lock, [&] { return started >= target; });
      ++ended;
    });
    pool.WaitForTasks();
    EXPECT_EQ(ended, target);
  };
  run_together(3);
  EXPECT_EQ(pool.Threads(), 3u);
  run_together(2);
  EXPECT_EQ(pool.Threads(), 3u);
  run_together(5);
  EXPECT_EQ(pool.Threads(), 5u);
}

}  // namespace
}  // namespace korvane
