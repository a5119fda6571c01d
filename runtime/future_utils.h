#pragma once
// Combinators over Future: delay, withTimeout, waitAll, firstOf, unawaited, SingleFlight.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "runtime/timer.h"

namespace runtime {

// Raised by withTimeout when no fallback is given.
class TimeoutError : public std::runtime_error {
 public:
  explicit TimeoutError(core::Duration budget)
      : std::runtime_error("Future not completed within " + budget.toString()), budget_(budget) {}
  core::Duration budget() const { return budget_; }

 private:
  core::Duration budget_;
};

// Completes after `d` on the current loop's clock.
inline Future<void> delay(core::Duration d) {
  auto c = std::make_shared<Completer<void>>();
  auto f = c->future();
  // The loop owns the timer and with it the completer; the loop's end breaks the future.
  Timer::run(d, [c] { c->complete(); }).detach();
  return f;
}

namespace detail {

// Passes a finished future's value or error on to `c`; a move-only value moves on.
template <class T>
void completeFrom(Completer<T>& c, const Future<T>& f) {
  auto& state = Access::state(f);
  if (auto e = state->error()) {
    c.completeError(e);
  } else if constexpr (std::is_void_v<T>) {
    c.complete();
  } else {
    c.complete(state->take());
  }
}

template <class T>
Future<T> raceTimeout(Future<T> work, core::Duration budget, UniqueFunction<void(Completer<T>&)> onTimeout) {
  // The completer is shared by the timer and the work's listener; whichever comes first wins.
  // The work is never cancelled. Its timer handle lives in the work's listener, so the timer
  // ends when the work does.
  auto c = std::make_shared<Completer<T>>();
  auto out = c->future();
  auto timer = std::make_shared<Timer>();
  *timer = Timer::run(budget, [c, onTimeout = std::move(onTimeout)]() mutable {
    if (!c->isCompleted()) onTimeout(*c);
  });
  work.onComplete([c, timer](const Future<T>& f) {
    timer->cancel();
    if (!c->isCompleted()) {
      completeFrom(*c, f);
      return;
    }
    // Too late for the caller. A failure still goes to the loop's handler (a start-up task
    // that timed out must not fail unseen); a move-only value (a lock's guard) is let go now.
    auto& state = Access::state(f);
    if (auto e = state->error()) {
      if (auto* loop = Loop::currentOrNull(); loop && !isBrokenPromise(e)) {
        loop->reportError(e, "work that failed after its time-out");
      }
    } else if constexpr (!std::is_void_v<T> && !std::is_copy_constructible_v<T>) {
      auto dropped = state->take();
    }
  });
  return out;
}

}  // namespace detail

// The work's result if it arrives within `budget`, else `fallback` at the budget. A late
// failure goes to the loop's error handler; a late value is dropped.
template <class T, class U>
Future<T> withTimeout(Future<T> work, core::Duration budget, U fallback) {
  return detail::raceTimeout<T>(std::move(work), budget, [fb = T(std::move(fallback))](Completer<T>& c) mutable {
    c.complete(std::move(fb));
  });
}

// The work's result if it arrives within `budget`, else a TimeoutError at the budget (a late
// failure goes to the loop's error handler, as above).
template <class T>
Future<T> withTimeout(Future<T> work, core::Duration budget) {
  return detail::raceTimeout<T>(std::move(work), budget, [budget](Completer<T>& c) {
    c.completeError(std::make_exception_ptr(TimeoutError(budget)));
  });
}

// Waits for every future; then gives the values in order, or rethrows the first error to
// arrive. Never returns before all are done.
template <class T>
Future<std::vector<T>> waitAll(std::vector<Future<T>> futures) {
  std::vector<T> values;
  std::exception_ptr first;
  values.reserve(futures.size());
  for (auto& f : futures) {
    try {
      values.push_back(co_await f);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
  co_return values;
}

inline Future<void> waitAll(std::vector<Future<void>> futures) {
  std::exception_ptr first;
  for (auto& f : futures) {
    try {
      co_await f;
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

// The result (value or error) of whichever future completes first. A move-only value of one
// that comes later is dropped with its future.
template <class T>
Future<T> firstOf(std::vector<Future<T>> futures) {
  auto c = std::make_shared<Completer<T>>();
  auto out = c->future();
  for (auto& f : futures) {
    f.onComplete([c](const Future<T>& done) {
      if (!c->isCompleted()) detail::completeFrom(*c, done);
    });
  }
  return out;
}

// Lets work run without awaiting it; a failure goes to the loop's error handler with `context`.
// Work abandoned before it finished (BrokenPromise: its owner's scope or its loop ended) is
// no failure.
template <class T>
void unawaited(Future<T> work, std::string context = "unawaited future") {
  if (!work.valid()) return;
  work.onComplete([context = std::move(context)](const Future<T>& f) {
    if (auto e = f.errorOrNull(); e && !detail::isBrokenPromise(e)) {
      if (auto* loop = Loop::currentOrNull()) loop->reportError(e, context);
    }
  });
}

// Concurrent callers share one pending result; the next call after it finishes starts anew.
template <class T>
class SingleFlight {
 public:
  Future<T> run(const std::function<Future<T>()>& start) {
    if (pending_ && !pending_->isDone()) return *pending_;
    pending_ = start();
    return *pending_;
  }
  bool inFlight() const { return pending_ && !pending_->isDone(); }

 private:
  std::optional<Future<T>> pending_;
};

}  // namespace runtime
