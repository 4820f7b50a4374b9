#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "worker_pool.h"

namespace korvane {

// Works on items side by side on worker threads and hands each finished item to the calling
// thread in the order the items were handed over: a pass over a source cut into chunks, whose
// results must come out as one thread going through the chunks would give them. Few items are
// on their way at any time, so memory stays bounded whatever the number of items; finished
// items are handed out again by NewItem, so that their buffers serve the next chunks instead of
// fresh memory (Item::Clear empties an item and keeps its room). The items, and the threads of
// the pool, outlive the pipeline for the next pass.
template <typename Item>
class OrderedPipeline {
 public:
  using Items = std::vector<std::unique_ptr<Item>>;

  // work runs on threads of the pool, once per item; finish runs on the calling thread, in
  // order, and returns false when the pass cannot go on: no item after that one is finished.
  // The pipeline hands out the items of kept first, and puts every item back there when it
  // ends.
  OrderedPipeline(WorkerPool& pool, unsigned threads, Items& kept, std::function<void(Item&)> work,
                  std::function<bool(Item&)> finish)
      : work_(std::move(work)), finish_(std::move(finish)),
        // Enough to keep every worker busy while the oldest item is finished and the next one
        // is being filled.
        most_on_their_way_(std::max(threads, 1u) + 3), pool_(pool), kept_(kept),
        spare_(std::move(kept)) {
    pool.Run(std::max(threads, 1u), [this] { Work(); });
  }
  OrderedPipeline(const OrderedPipeline&) = delete;
  OrderedPipeline& operator=(const OrderedPipeline&) = delete;

  ~OrderedPipeline() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
      given_up_ = true;
    }
    work_to_do_.notify_all();
    // The pool serves one pass at a time: its tasks are this pipeline's workers.
    pool_.WaitForTasks();
    kept_ = std::move(spare_);
    for (Entry& entry : on_their_way_) kept_.push_back(std::move(entry.item));
  }

  // An empty item: a finished one cleared, or a new one.
  std::unique_ptr<Item> NewItem() {
    std::unique_ptr<Item> item;
    {
      std::lock_guard lock(mutex_);
      if (!spare_.empty()) {
        item = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    if (!item) return std::make_unique<Item>();
    item->Clear();
    return item;
  }

  // Hands over the next item, finishing the ones before it that are done; waits while enough
  // items are on their way. False once the pass cannot go on; the item is then dropped.
  bool Submit(std::unique_ptr<Item> item) {
    std::unique_lock lock(mutex_);
    for (;;) {
      FinishDoneItems(lock);
      if (given_up_ || on_their_way_.size() < most_on_their_way_) break;
      item_done_.wait(lock);
    }
    if (given_up_) return false;
    on_their_way_.push_back(Entry{std::move(item), false});
    lock.unlock();
    work_to_do_.notify_one();
    return true;
  }

  // Finishes every item handed over; false when the pass could not go on.
  bool Finish() {
    std::unique_lock lock(mutex_);
    for (;;) {
      FinishDoneItems(lock);
      if (given_up_ || on_their_way_.empty()) break;
      item_done_.wait(lock);
    }
    const bool all_finished = !given_up_;
    given_up_ = true;
    return all_finished;
  }

 private:
  struct Entry {
    std::unique_ptr<Item> item;
    bool done = false;
  };

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_to_do_.wait(lock,
                       [this] { return closing_ || next_to_work_on_ < on_their_way_.size(); });
      if (next_to_work_on_ >= on_their_way_.size()) return;
      // Entries stay where they are while others are added or finished.
      Entry& entry = on_their_way_[next_to_work_on_++];
      const bool wanted = !given_up_;
      lock.unlock();
      if (wanted) work_(*entry.item);
      lock.lock();
      entry.done = true;
      item_done_.notify_one();
    }
  }

  // Finishes the done items at the front; the lock is let go meanwhile.
  void FinishDoneItems(std::unique_lock<std::mutex>& lock) {
    while (!given_up_ && !on_their_way_.empty() && on_their_way_.front().done) {
      std::unique_ptr<Item> item = std::move(on_their_way_.front().item);
      on_their_way_.pop_front();
      --next_to_work_on_;
      lock.unlock();
      const bool go_on = finish_(*item);
      lock.lock();
      if (spare_.size() < most_on_their_way_) spare_.push_back(std::move(item));
      if (!go_on) given_up_ = true;
    }
  }

  std::function<void(Item&)> work_;
  std::function<bool(Item&)> finish_;
  const std::size_t most_on_their_way_;
  WorkerPool& pool_;
  Items& kept_;

  std::mutex mutex_;
  std::condition_variable work_to_do_;
  std::condition_variable item_done_;
  // Items handed over and not finished yet, in order; workers take them from next_to_work_on_.
  std::deque<Entry> on_their_way_;
  std::size_t next_to_work_on_ = 0;
  Items spare_;
  bool closing_ = false;
  // Once set, no item is worked on or finished any more.
  bool given_up_ = false;
};

}  // namespace korvane
