/*
 * Workers sleep on one condition variable and take the oldest work first under the mutex, but run
 * it with the mutex released, so posting and the other workers go on meanwhile.
 */
#include "lib/thread_pool.h"

#include <algorithm>

namespace tw {

ThreadPool::ThreadPool(unsigned threads) {
  threads = std::max(1u, threads);
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { loop(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  cv_.notify_all();
  for (auto& t : threads_) t.join();
}

void ThreadPool::post(std::function<void()> work) {
  {
    std::lock_guard lock(mu_);
    queue_.push_back(std::move(work));
  }
  cv_.notify_one();
}

void ThreadPool::loop() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(mu_);
      cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // An empty queue here means stopping_ is set; while work remains, workers keep taking it
      // even after that.
      if (queue_.empty()) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
  }
}

PoolExecutor::PoolExecutor()
    : tasks_(std::max(2u, std::thread::hardware_concurrency())),
      blocking_(std::max(4u, std::thread::hardware_concurrency() * 2)) {}

}  // namespace tw
