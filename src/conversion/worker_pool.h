#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane {

// Threads that stay for more than one task: a pass that works on chunks borrows them instead of
// starting threads of its own, so that both passes of a job, and the jobs after it, pay for
// starting them once. A thread whose task ended waits for the next one.
class WorkerPool {
 public:
  WorkerPool() = default;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Waits for the tasks that are running to end.
  ~WorkerPool();

  // Runs task on count threads at once, starting threads where too few are free.
  void Run(unsigned count, const std::function<void()>& task);
  // Waits until every task handed over has ended; its threads are free then.
  void WaitForTasks();
  // The threads started so far.
  std::size_t Threads() const;

 private:
  void Serve();

  mutable std::mutex mutex_;
  std::condition_variable task_given_;
  std::condition_variable task_ended_;
  std::deque<std::function<void()>> tasks_;
  // Threads that run no task: waiting for one, or about to start.
  std::size_t free_ = 0;
  std::size_t running_ = 0;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace korvane
