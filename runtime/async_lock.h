#pragma once
// AsyncLock: a FIFO lock held across awaits (a database connection, a file-placement queue).
// Waiters are served in the order they asked. The guard releases on destruction.

#include <deque>
#include <memory>

#include "runtime/future.h"

namespace runtime {

class AsyncLock {
  struct Impl;

 public:
  class Guard {
   public:
    Guard() = default;
    Guard(Guard&& o) noexcept : impl_(std::move(o.impl_)) {}
    Guard& operator=(Guard&& o) noexcept {
      release();
      impl_ = std::move(o.impl_);
      return *this;
    }
    ~Guard() { release(); }
    bool ownsLock() const { return impl_ != nullptr; }
    void release() {
      if (auto impl = std::move(impl_)) impl->handOver(impl);
    }

   private:
    friend class AsyncLock;
    explicit Guard(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<Impl> impl_;
  };

  AsyncLock() : impl_(std::make_shared<Impl>()) {}

  // Completes with the guard once every earlier holder has released it.
  Future<Guard> acquire() {
    if (!impl_->locked) {
      impl_->locked = true;
      return Future<Guard>::value(Guard(impl_));
    }
    impl_->waiters.emplace_back();
    return impl_->waiters.back().future();
  }

  bool isLocked() const { return impl_->locked; }

  // Runs `fn()` (which returns a Future) while holding the lock: a serial queue.
  template <class F>
  auto run(F fn) -> decltype(fn()) {
    Guard g = co_await acquire();
    co_return co_await fn();
  }

 private:
  struct Impl {
    bool locked = false;
    std::deque<Completer<Guard>> waiters;
    void handOver(const std::shared_ptr<Impl>& self) {
      if (waiters.empty()) {
        locked = false;
        return;
      }
      Completer<Guard> next = std::move(waiters.front());
      waiters.pop_front();
      next.complete(Guard(self));
    }
  };
  std::shared_ptr<Impl> impl_;
};

}  // namespace runtime
