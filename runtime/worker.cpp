/*
 * Runs queued jobs one at a time on one thread, with mutex_ guarding the queue and the stop flag.
 */
#include "runtime/worker.h"

namespace runtime {

Worker::Worker(std::string name) : name_(std::move(name)), thread_([this] { loopBody(); }) {}

Worker::~Worker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void Worker::enqueue(UniqueFunction<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void Worker::loopBody() {
  for (;;) {
    UniqueFunction<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      // Testing the queue, not stopping_, lets jobs still queued at destruction run before the
      // thread ends.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Called with the lock released, so enqueue need not wait for a running job.
    job();
  }
}

}  // namespace runtime
