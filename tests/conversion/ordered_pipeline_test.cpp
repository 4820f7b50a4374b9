#include "conversion/ordered_pipeline.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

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

TEST_P(OrderedPipelineOrder, FinishesInSubmitOrderAndNothingAfterAStop) {
  const Case& c = GetParam();
  WorkOrder order(c.work_order);
  std::vector<int> finished;  // only the calling thread touches it
  bool refused = false;
  bool all_finished = false;
  {
    OrderedPipeline<Item> pipeline(
        c.threads, [&](Item& item) { order.WaitForTurnOf(item.index); },
        [&](Item& item) {
          finished.push_back(item.index);
          return item.index != c.stop_at;
        });
    for (int i = 0; i < static_cast<int>(c.work_order.size()); ++i) {
      std::unique_ptr<Item> item = pipeline.NewItem();
      EXPECT_EQ(item->index, -1) << "a reused item comes back cleared";
      item->index = i;
      if (!pipeline.Submit(std::move(item))) {
        refused = true;
        break;
      }
    }
    all_finished = pipeline.Finish();
    order.Open();
  }
  EXPECT_EQ(finished, c.finished);
  EXPECT_EQ(all_finished, c.stop_at < 0);
  if (c.refuses_a_later_item) {
    EXPECT_TRUE(refused);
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

}  // namespace
}  // namespace korvane
