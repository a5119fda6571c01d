#pragma once
// AsyncLock: a FIFO lock held across awaits (a database connection, a file-placement queue).
// Waiters are served in the order they asked. The guard releases on destruction.
//
// Nesting is explicit. A holder's guard gives a Token; a block inside the holder's work that
// needs the lock again (a savepoint inside a transaction) presents it to nest(), which gives a
// guard one level deeper at once, on the held lock. A plain acquire() by the holder itself, or
// by work the holder runs or awaits (from coroutine to coroutine), would wait forever: it fails
// at once with core::StateError. The check also refuses work the holder starts and does not
// await, while it runs inside the holder's call; such work nests or runs after the release.
//
// acquire(timeout) gives up after the timeout with TimeoutError and leaves the queue, so the
// lock is never handed to a waiter that is gone.

#include <deque>
#include <memory>
#include <optional>

#include "core/errors.h"
#include "runtime/future.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"

namespace runtime {

class AsyncLock {
  struct Impl;
  struct Holding;

 public:
  // Proof that a holding is live, for nest(). Copyable; it does not keep the lock.
  class Token {
   public:
    Token() = default;
    // 0 for the outermost holder, one more for each nested level.
    int depth() const { return level_; }

   private:
    friend class AsyncLock;
    Token(std::weak_ptr<Holding> h, int level) : holding_(std::move(h)), level_(level) {}
    std::weak_ptr<Holding> holding_;
    int level_ = 0;
  };

  class Guard {
   public:
    Guard() = default;
    Guard(Guard&& o) noexcept : holding_(std::move(o.holding_)), level_(o.level_) {}
    Guard& operator=(Guard&& o) noexcept {
      if (this != &o) {
        release();
        holding_ = std::move(o.holding_);
        level_ = o.level_;
      }
      return *this;
    }
    ~Guard() { release(); }
    bool ownsLock() const { return holding_ != nullptr; }
    // What a nested block presents to nest(). Throws core::StateError when released.
    Token token() const {
      if (!holding_) throw core::StateError("AsyncLock guard already released");
      return Token(holding_, level_);
    }
    int depth() const { return level_; }
    // Ends this level; the lock goes to the next waiter when the last level of the holding ends.
    void release() {
      if (auto h = std::move(holding_)) h->end(level_);
    }

   private:
    friend class AsyncLock;
    Guard(std::shared_ptr<Holding> h, int level) : holding_(std::move(h)), level_(level) {}
    std::shared_ptr<Holding> holding_;
    int level_ = 0;
  };

  AsyncLock() : impl_(std::make_shared<Impl>()) {}

  // Completes with the guard once every earlier holder has released it. Fails at once with
  // core::StateError when the caller would wait on its own holder (see above).
  Future<Guard> acquire() { return enqueue(std::nullopt); }
  // The same, failing with TimeoutError when the lock is not had within `timeout`.
  Future<Guard> acquire(core::Duration timeout) { return enqueue(timeout); }

  // A guard one level below `token`'s, on the held lock, at once. Throws core::StateError
  // when the token is not of this lock, its holding has ended, or a deeper level is still open
  // (nested blocks of one holder run one inside the other, never side by side).
  Guard nest(const Token& token) {
    auto h = token.holding_.lock();
    if (!h || h->impl != impl_.get() || impl_->holding != h || h->open == 0) {
      throw core::StateError("AsyncLock token presented without its holding");
    }
    if (token.level_ != h->depth) throw core::StateError("AsyncLock nested block already open at this level");
    ++h->open;
    h->depth = token.level_ + 1;
    return Guard(h, h->depth);
  }

  bool isLocked() const { return impl_->holding != nullptr; }

  // Runs `fn()` (which returns a Future) while holding the lock: a serial queue.
  template <class F>
  auto run(F fn) -> decltype(fn()) {
    Guard g = co_await acquire();
    co_return co_await fn();
  }

 private:
  struct Waiter {
    Completer<Guard> completer;
    LoopHandle loop = Loop::handleOf(Loop::currentOrNull());
    std::weak_ptr<const detail::StateCore> acquirer;
    Timer timeout;
  };

  struct Holding {
    Impl* impl = nullptr;
    std::shared_ptr<Impl> keep;  // the lock's state outlives its last guard
    std::weak_ptr<const detail::StateCore> holder;
    int open = 1;   // levels not yet ended
    int depth = 0;  // the innermost open level
    void end(int level) {
      if (level == depth) depth = level - 1;
      if (--open == 0) {
        auto lock = std::move(keep);
        lock->handOver();
      }
    }
  };

  struct Impl : std::enable_shared_from_this<Impl> {
    std::shared_ptr<Holding> holding;
    std::deque<std::shared_ptr<Waiter>> waiters;

    Guard grant(std::weak_ptr<const detail::StateCore> holder) {
      auto h = std::make_shared<Holding>();
      h->impl = this;
      h->keep = shared_from_this();
      h->holder = std::move(holder);
      holding = h;
      return Guard(std::move(h), 0);
    }

    void handOver() {
      holding.reset();
      while (!waiters.empty()) {
        auto next = std::move(waiters.front());
        waiters.pop_front();
        // A waiter kept past the end of its loop cannot take the guard: serve the next one.
        if (next->loop.ended()) continue;
        // A waiter whose future was dropped still takes its turn: the guard dies with its
        // state, which hands over again.
        next->completer.complete(grant(next->acquirer));
        return;
      }
    }
  };

  Future<Guard> enqueue(std::optional<core::Duration> timeout) {
    const detail::StateCore* running = detail::tRunning;
    std::weak_ptr<const detail::StateCore> acquirer;
    if (running) acquirer = running->weak_from_this();
    if (!impl_->holding) return Future<Guard>::value(impl_->grant(std::move(acquirer)));
    auto holder = impl_->holding->holder.lock();
    if (holder && detail::waitsOnRunning(holder.get())) {
      return Future<Guard>::error(std::make_exception_ptr(
          core::StateError("AsyncLock acquired by its own holder: present the holder's token to nest()")));
    }
    auto w = std::make_shared<Waiter>();
    w->acquirer = std::move(acquirer);
    auto out = w->completer.future();
    if (timeout) {
      // Holds the waiter and the lock weakly: a granted waiter drops its timer, which cancels.
      w->timeout = Timer::run(*timeout, [weakW = std::weak_ptr<Waiter>(w), weakImpl = std::weak_ptr<Impl>(impl_),
                                         budget = *timeout] {
        auto waiter = weakW.lock();
        auto impl = weakImpl.lock();
        if (!waiter || !impl) return;
        std::erase(impl->waiters, waiter);
        waiter->completer.completeError(std::make_exception_ptr(TimeoutError(budget)));
      });
    }
    impl_->waiters.push_back(std::move(w));
    return out;
  }

  std::shared_ptr<Impl> impl_;
};

}  // namespace runtime
