#pragma once
// The main dispatch queue: work handed to the host's main loop, at once or after a delay, from
// the main thread or from any other. An object that may be called from another thread takes
// the queue on the main thread when it is made; the loop must outlive the work posted to it.

#include "core/duration.h"
#include "runtime/loop.h"
#include "runtime/timer.h"

namespace platform {

class MainQueue {
 public:
  // The queue of the calling thread's loop (the main thread's); throws core::StateError
  // when the thread has none.
  static MainQueue current() { return MainQueue(&runtime::Loop::current()); }

  // Whether the calling thread is the main thread.
  bool isCurrent() const { return loop_->isLoopThread(); }
  // Runs `task` as an event of the main loop. Safe from any thread.
  void async(runtime::Task task) const { loop_->post(std::move(task)); }
  // Runs `task` on the main loop `delay` later (counted from when the main loop takes it).
  void asyncAfter(core::Duration delay, runtime::Task task) const {
    if (isCurrent()) {
      runtime::Timer::run(delay, std::move(task)).detach();
      return;
    }
    loop_->post([delay, task = std::move(task)]() mutable { runtime::Timer::run(delay, std::move(task)).detach(); });
  }

 private:
  explicit MainQueue(runtime::Loop* loop) : loop_(loop) {}
  runtime::Loop* loop_;
};

}  // namespace platform
