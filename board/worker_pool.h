// A fixed number of worker threads behind a bounded queue: the server's CPU
// and database work (verifying replays, reading and writing the board) runs
// here, never on the network thread. When the queue is full a new job is
// refused at once, so a flood of submissions costs no memory beyond the
// queue's capacity.
//
// Local is each worker's own state (its database connection), made on the
// worker's thread by the factory and handed to every job it runs.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orvalith::board {

template <class Local>
class WorkerPool {
 public:
  using Job = std::function<void(Local&)>;

  WorkerPool(unsigned threads, std::size_t capacity, std::function<Local()> makeLocal) : capacity_(capacity) {
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
      threads_.emplace_back([this, makeLocal] {
        Local local = makeLocal();
        run(local);
      });
    }
  }

  ~WorkerPool() { stop(); }

  // Stops the workers after the jobs they are running; jobs still waiting
  // are dropped, and later ones refused.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& t : threads_) {
      if (t.joinable()) t.join();
    }
  }

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues job; false, leaving it unrun, when capacity jobs already wait.
  bool tryPost(Job job) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_ || queue_.size() >= capacity_) return false;
      queue_.push_back(std::move(job));
    }
    ready_.notify_one();
    return true;
  }

  std::size_t threads() const { return threads_.size(); }

 private:
  void run(Local& local) {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      job(local);
    }
  }

  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace orvalith::board
