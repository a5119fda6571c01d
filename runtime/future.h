#pragma once
// Future<T>: the result of work that waits, in the image of the platform's futures.
//
// - A coroutine returning Future<T> starts at once (like an async function) and runs on the
//   calling thread's loop until its first co_await.
// - co_await always suspends and resumes as a microtask, even on a finished future, so the
//   order of work is the same whether a result was ready or not.
// - An exception thrown inside a coroutine goes into its future and is rethrown to the awaiter.
//   A failed future that nobody awaits or inspects is reported to the loop's error handler.
// - A promise dropped before it completes (a Completer destroyed, a frame destroyed when the
//   loop is torn down) completes its future with BrokenPromise, so nothing waits forever.
//
// Futures are loop-bound: create, await and complete them on one loop thread. Workers hand
// results back through Loop::post (see worker.h).

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/errors.h"
#include "runtime/loop.h"
#include "runtime/unique_function.h"

namespace runtime {

// The future of a promise that was dropped before it completed.
class BrokenPromise : public core::StateError {
 public:
  BrokenPromise() : core::StateError("Future abandoned before completion") {}
};

template <class T>
class Future;
template <class T>
class Completer;

namespace detail {

struct Unit {};
template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, Unit, T>;

template <class T>
class State : public std::enable_shared_from_this<State<T>> {
 public:
  using V = Stored<T>;
  using Listener = UniqueFunction<void(State&)>;

  explicit State(Loop* loop) : loop_(loop) {}
  State(const State&) = delete;
  ~State() {
    if (error_ && !observed_ && loop_ == Loop::currentOrNull() && loop_) {
      if (!isBroken()) loop_->reportError(error_, "unhandled error in a future");
    }
  }

  bool done() const { return done_; }
  bool hasError() const { return error_ != nullptr; }
  Loop* loop() const { return loop_; }

  void setValue(V v) {
    if (done_) return;
    value_.emplace(std::move(v));
    finish();
  }
  void setError(std::exception_ptr e) {
    if (done_) return;
    error_ = std::move(e);
    finish();
  }

  // Runs `l` as a microtask once the state is done (at once queued when it already is).
  void listen(Listener l) {
    if (done_) {
      schedule(std::move(l));
    } else {
      listeners_.push_back(std::move(l));
    }
  }

  const std::exception_ptr& error() {
    observed_ = true;
    return error_;
  }
  V& value() { return *value_; }
  void markObserved() { observed_ = true; }

  // The result for an awaiter: a copy when the value can be copied (a future may have many
  // awaiters), otherwise moved out (a move-only result has one consumer).
  V take() {
    observed_ = true;
    if (error_) std::rethrow_exception(error_);
    if constexpr (std::is_copy_constructible_v<V>) {
      return *value_;
    } else {
      return std::move(*value_);
    }
  }

 private:
  bool isBroken() const {
    try {
      std::rethrow_exception(error_);
    } catch (const BrokenPromise&) {
      return true;
    } catch (...) {
      return false;
    }
  }

  void finish() {
    done_ = true;
    auto ls = std::move(listeners_);
    listeners_.clear();
    for (auto& l : ls) schedule(std::move(l));
  }

  void schedule(Listener l) {
    if (!loop_) {
      l(*this);
      return;
    }
    loop_->scheduleMicrotask([self = this->shared_from_this(), l = std::move(l)]() mutable { l(*self); });
  }

  Loop* loop_;
  bool done_ = false;
  bool observed_ = false;
  std::optional<V> value_;
  std::exception_ptr error_;
  std::vector<Listener> listeners_;
};

// Owns a suspended coroutine until it is resumed; destroys the frame if it never is.
class ResumeHandle {
 public:
  explicit ResumeHandle(std::coroutine_handle<> h) : h_(h) {}
  ResumeHandle(ResumeHandle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  ResumeHandle& operator=(ResumeHandle&&) = delete;
  ~ResumeHandle() {
    if (h_) h_.destroy();
  }
  template <class S>
  void operator()(S&) {
    std::exchange(h_, nullptr).resume();
  }

 private:
  std::coroutine_handle<> h_;
};

template <class T>
struct Awaiter {
  std::shared_ptr<State<T>> state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) { state->listen(ResumeHandle(h)); }
  T await_resume() {
    if constexpr (std::is_void_v<T>) {
      state->take();
    } else {
      return state->take();
    }
  }
};

template <class T>
struct PromiseBase {
  std::shared_ptr<State<T>> state = std::make_shared<State<T>>(Loop::currentOrNull());

  Future<T> get_return_object();
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
  void unhandled_exception() { state->setError(std::current_exception()); }
  ~PromiseBase() {
    if (!state->done()) state->setError(std::make_exception_ptr(BrokenPromise()));
  }
};

template <class T>
struct Promise : PromiseBase<T> {
  template <class U = T>
  void return_value(U&& v) {
    this->state->setValue(T(std::forward<U>(v)));
  }
};

template <>
struct Promise<void> : PromiseBase<void> {
  void return_void() { this->state->setValue(Unit{}); }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Future {
 public:
  using promise_type = detail::Promise<T>;
  using value_type = T;

  Future() = default;

  // An already completed future.
  template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
  static Future value(U v) {
    auto s = std::make_shared<detail::State<T>>(Loop::currentOrNull());
    s->setValue(std::move(v));
    return Future(std::move(s));
  }
  static Future done() requires std::is_void_v<T> {
    auto s = std::make_shared<detail::State<T>>(Loop::currentOrNull());
    s->setValue(detail::Unit{});
    return Future(std::move(s));
  }
  static Future error(std::exception_ptr e) {
    auto s = std::make_shared<detail::State<T>>(Loop::currentOrNull());
    s->setError(std::move(e));
    return Future(std::move(s));
  }

  bool valid() const { return state_ != nullptr; }
  bool isDone() const { return state_ && state_->done(); }
  bool hasError() const { return state_ && state_->hasError(); }

  // The result of a finished future: the value, or the error rethrown.
  // Throws core::StateError when the future is not done yet.
  decltype(auto) get() const {
    if (!isDone()) throw core::StateError("Future is not complete");
    if (auto& e = state_->error()) std::rethrow_exception(e);
    if constexpr (!std::is_void_v<T>) return static_cast<const T&>(state_->value());
  }
  std::exception_ptr errorOrNull() const { return isDone() ? state_->error() : nullptr; }

  // Calls `fn(future)` as a microtask once the future is done; `fn` may call get().
  // Listening counts as handling an error.
  void onComplete(UniqueFunction<void(const Future&)> fn) const {
    state_->markObserved();
    state_->listen([fn = std::move(fn)](detail::State<T>& s) mutable {
      fn(Future(s.shared_from_this()));
    });
  }

  detail::Awaiter<T> operator co_await() const { return {state_}; }

 private:
  template <class>
  friend struct detail::PromiseBase;
  template <class>
  friend class Completer;
  explicit Future(std::shared_ptr<detail::State<T>> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::State<T>> state_;
};

template <class T>
Future<T> detail::PromiseBase<T>::get_return_object() {
  return Future<T>(state);
}

// Completes a future later. Move-only; share it through a shared_ptr when several parties may
// complete it. Completing twice is ignored (the first result stands).
template <class T>
class Completer {
 public:
  Completer() : state_(std::make_shared<detail::State<T>>(Loop::currentOrNull())) {}
  Completer(Completer&&) noexcept = default;
  Completer& operator=(Completer&& o) noexcept {
    breakIfPending();
    state_ = std::move(o.state_);
    return *this;
  }
  ~Completer() { breakIfPending(); }

  Future<T> future() const { return Future<T>(state_); }
  bool isCompleted() const { return !state_ || state_->done(); }

  template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
  void complete(U v) {
    state_->setValue(std::move(v));
  }
  void complete() requires std::is_void_v<T> { state_->setValue(detail::Unit{}); }
  void completeError(std::exception_ptr e) { state_->setError(std::move(e)); }

 private:
  void breakIfPending() {
    if (state_ && !state_->done()) state_->setError(std::make_exception_ptr(BrokenPromise()));
  }
  std::shared_ptr<detail::State<T>> state_;
};

}  // namespace runtime
