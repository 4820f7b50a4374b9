/*
 * Queues tasks under one mutex for threads that stay alive between runs; the counts of free
 * threads and running tasks decide when threads start and when a waiter may go on.
 */
#include "worker_pool.h"

#include <utility>

namespace korvane {

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  task_given_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Run(unsigned count, const std::function<void()>& task) {
  {
    std::lock_guard lock(mutex_);
    for (unsigned i = 0; i < count; ++i) tasks_.push_back(task);
    // Queued tasks already claim the free threads: with 1 free and 3 tasks queued, two threads
    // start. They block on mutex_ until Run lets go.
    for (; free_ < tasks_.size(); ++free_) threads_.emplace_back([this] { Serve(); });
  }
  task_given_.notify_all();
}

void WorkerPool::WaitForTasks() {
  std::unique_lock lock(mutex_);
  task_ended_.wait(lock, [this] { return tasks_.empty() && running_ == 0; });
}

std::size_t WorkerPool::Threads() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

void WorkerPool::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    task_given_.wait(lock, [this] { return closing_ || !tasks_.empty(); });
    // Tasks handed over before the close still run: their owner waits for them.
    if (tasks_.empty()) return;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    --free_;
    ++running_;
    // Unlocked, so other threads can take tasks meanwhile.
    lock.unlock();
    task();
    lock.lock();
    ++free_;
    --running_;
    task_ended_.notify_all();
  }
}

}  // namespace korvane
