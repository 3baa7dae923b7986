#pragma once
// A fixed set of worker threads taking work from one queue. Destruction waits for the
// queued work to finish.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "lib/commands.h"

namespace tw {

class ThreadPool {
 public:
  explicit ThreadPool(unsigned threads);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void post(std::function<void()> work);

 private:
  void loop();

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Task work on one pool, blocking work on another, as the command modes ask.
class PoolExecutor : public Executor {
 public:
  PoolExecutor();
  void run_task(std::function<void()> work) override { tasks_.post(std::move(work)); }
  void run_blocking(std::function<void()> work) override { blocking_.post(std::move(work)); }

 private:
  ThreadPool tasks_;
  ThreadPool blocking_;
};

}  // namespace tw
