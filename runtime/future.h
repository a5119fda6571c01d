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
// results back through Loop::post (see worker.h). A future kept past the end of its loop
// cannot be awaited or completed any more: both fail with core::StateError.

#include <concepts>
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

inline constexpr const char* kLoopEnded = "The event loop of this future has ended";

// The part of a future's state that does not depend on its type: the loop it belongs to, and
// the bookkeeping AsyncLock's holder check walks (async_lock.h). For the state of a
// coroutine's own future, `awaiting` is the state the coroutine is suspended on (when it waits
// on a Future) and `outer` the coroutine whose run started or resumed it (while it runs).
class StateCore : public std::enable_shared_from_this<StateCore> {
 public:
  explicit StateCore(LoopHandle loop) : loop_(std::move(loop)) {}
  StateCore(const StateCore&) = delete;
  virtual ~StateCore() = default;

  Loop* loop() const { return loop_.get(); }
  bool loopEnded() const { return loop_.ended(); }
  void checkLoop() const {
    if (loop_.ended()) throw core::StateError(kLoopEnded);
  }

  const StateCore* awaiting = nullptr;
  const StateCore* outer = nullptr;

 protected:
  LoopHandle loop_;
};

// The state of the coroutine running on this thread (nullptr outside coroutines).
inline thread_local const StateCore* tRunning = nullptr;

// True when the coroutine of `holder` is running (the caller runs inside its call) or waits,
// from coroutine to coroutine, on one that is. Waits through a Completer are not followed.
inline bool waitsOnRunning(const StateCore* holder) {
  int steps = 0;
  for (const StateCore* s = holder; s && steps < 1'000'000; s = s->awaiting, ++steps) {
    for (const StateCore* r = tRunning; r && steps < 1'000'000; r = r->outer, ++steps) {
      if (r == s) return true;
    }
  }
  return false;
}

inline bool isBrokenPromise(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const BrokenPromise&) {
    return true;
  } catch (...) {
    return false;
  }
}

template <class T>
class State : public StateCore {
 public:
  using V = Stored<T>;
  using Listener = UniqueFunction<void(State&)>;

  explicit State(LoopHandle loop) : StateCore(std::move(loop)) {}
  ~State() override {
    Loop* loop = loop_.get();
    if (error_ && !observed_ && loop && loop == Loop::currentOrNull()) {
      if (!isBrokenPromise(error_)) loop->reportError(error_, "unhandled error in a future");
    }
  }

  std::shared_ptr<State> self() { return std::static_pointer_cast<State>(shared_from_this()); }
  bool done() const { return done_; }
  bool hasError() const { return error_ != nullptr; }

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
  // Throws core::StateError when the state's loop has ended (nothing could run `l`).
  void listen(Listener l) {
    checkLoop();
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
  void finish() {
    done_ = true;
    auto ls = std::move(listeners_);
    listeners_.clear();
    for (auto& l : ls) schedule(std::move(l));
  }

  void schedule(Listener l) {
    Loop* loop = loop_.get();
    if (!loop) {
      // A state made without a loop runs its listeners at once. One whose loop has ended
      // cannot run them: they are dropped (a suspended frame among them is destroyed).
      if (!loop_.ended()) l(*this);
      return;
    }
    // The microtask holds the state, so the listener never sees it freed.
    loop->scheduleMicrotask([self = self(), l = std::move(l)]() mutable { l(*self); });
  }

  bool done_ = false;
  bool observed_ = false;
  std::optional<V> value_;
  std::exception_ptr error_;
  std::vector<Listener> listeners_;
};

// Owns a suspended coroutine until it is resumed; destroys the frame if it never is. `self` is
// the state of the coroutine's own future when the coroutine is one of ours (else nullptr):
// it records what the coroutine waits on and, while it runs, who resumed it.
class ResumeHandle {
 public:
  ResumeHandle(std::coroutine_handle<> h, StateCore* self) : h_(h), self_(self) {}
  ResumeHandle(ResumeHandle&& o) noexcept : h_(std::exchange(o.h_, nullptr)), self_(o.self_) {}
  ResumeHandle& operator=(ResumeHandle&&) = delete;
  ~ResumeHandle() {
    if (h_) {
      // The frame keeps `self` alive until destroy() returns.
      if (self_) self_->awaiting = nullptr;
      h_.destroy();
    }
  }
  void resume() {
    if (self_) {
      self_->awaiting = nullptr;
      self_->outer = tRunning;
      tRunning = self_;
    }
    // The coroutine puts tRunning back when it next suspends or finishes.
    std::exchange(h_, nullptr).resume();
  }
  template <class S>
  void operator()(S&) {
    resume();
  }

 private:
  std::coroutine_handle<> h_;
  StateCore* self_;
};

template <class P>
StateCore* ownState(std::coroutine_handle<P> h) {
  if constexpr (requires { h.promise().state.get(); }) {
    return h.promise().state.get();
  } else {
    return nullptr;
  }
}

// Called as a coroutine of ours suspends on `awaited`: control goes back to whoever ran it.
inline void leaving(StateCore* self, const StateCore* awaited) {
  if (!self) return;
  self->awaiting = awaited;
  tRunning = self->outer;
  self->outer = nullptr;
}

// The scopes a coroutine is bound to (see PromiseBase): it resumes only while all of them last.
using BoundScopes = std::vector<std::weak_ptr<void>>;

inline bool anyEnded(const BoundScopes& scopes) {
  for (const auto& s : scopes) {
    if (s.expired()) return true;
  }
  return false;
}

// The bound scopes of a suspended coroutine of ours (nullptr for any other or an unbound one).
// They live in its promise, so as long as its frame: while it is suspended, that is as long as
// the ResumeHandle that owns it.
template <class P>
const BoundScopes* boundScopesOf(std::coroutine_handle<P> h) {
  if constexpr (requires { h.promise().boundScopes; }) {
    if (!h.promise().boundScopes.empty()) return &h.promise().boundScopes;
  }
  return nullptr;
}

// Resumes a coroutine bound to scopes only while they all last; after one ends, the frame is
// destroyed instead (its own future breaks).
struct BoundResume {
  ResumeHandle handle;
  const BoundScopes* scopes;  // in the frame `handle` owns: read before the resume, never after
  template <class S>
  void operator()(S&) {
    if (anyEnded(*scopes)) return;  // dropped with this listener: the frame is destroyed
    handle.resume();
  }
};

template <class T>
struct Awaiter {
  std::shared_ptr<State<T>> state;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    // Fails (the coroutine sees the exception at its co_await) before it gives up the frame.
    state->checkLoop();
    StateCore* self = ownState(h);
    leaving(self, state.get());
    if (const BoundScopes* scopes = boundScopesOf(h)) {
      state->listen(BoundResume{ResumeHandle(h, self), scopes});
      return;
    }
    state->listen(ResumeHandle(h, self));
  }
  T await_resume() {
    if constexpr (std::is_void_v<T>) {
      state->take();
    } else {
      return state->take();
    }
  }
};

// An owner whose coroutines are bound to its scope: a view's State or a ChangeNotifier, into
// which no coroutine may resume once it is disposed.
template <class O>
concept BindsCoroutines = requires(O& owner) {
  { owner.coroutineToken() } -> std::same_as<std::weak_ptr<void>>;
};

template <class T>
struct PromiseBase {
  std::shared_ptr<State<T>> state = std::make_shared<State<T>>(Loop::handleOf(Loop::currentOrNull()));
  // The scopes of the BindsCoroutines owners among the coroutine's arguments: its awaits resume
  // only while they all last. Empty: unbound.
  BoundScopes boundScopes;

  PromiseBase() = default;
  // The compiler hands a coroutine's promise its arguments, the object first for a member. The
  // coroutine is bound to its object and to every other owner it holds by reference (its frame
  // would dangle once that one ends), e.g. a manager's coroutine that reads another manager.
  // A const owner binds when its coroutineToken() is const (a ChangeNotifier's is).
  template <class... Args>
    requires(BindsCoroutines<Args> || ...)
  explicit PromiseBase(Args&... args) {
    boundScopes.reserve((size_t(BindsCoroutines<Args>) + ...));
    (bindTo(args), ...);
  }

  template <class A>
  void bindTo(A& arg) {
    if constexpr (BindsCoroutines<A>) boundScopes.push_back(arg.coroutineToken());
  }

  // The coroutine runs at once, inside the run of whoever called it.
  struct Enter {
    StateCore* self;
    bool await_ready() const noexcept {
      self->outer = tRunning;
      tRunning = self;
      return true;
    }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };
  struct Leave {
    StateCore* self;
    bool await_ready() const noexcept {
      tRunning = self->outer;
      self->outer = nullptr;
      return true;
    }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };

  Future<T> get_return_object();
  Enter initial_suspend() noexcept { return {state.get()}; }
  Leave final_suspend() noexcept { return {state.get()}; }
  void unhandled_exception() { state->setError(std::current_exception()); }
  ~PromiseBase() {
    if (!state->done()) state->setError(std::make_exception_ptr(BrokenPromise()));
  }
};

template <class T>
struct Promise : PromiseBase<T> {
  using PromiseBase<T>::PromiseBase;
  template <class U = T>
  void return_value(U&& v) {
    this->state->setValue(T(std::forward<U>(v)));
  }
};

template <>
struct Promise<void> : PromiseBase<void> {
  using PromiseBase<void>::PromiseBase;
  void return_void() { this->state->setValue(Unit{}); }
};

// The combinators' way into a future's state.
struct Access {
  template <class T>
  static const std::shared_ptr<State<T>>& state(const Future<T>& f) {
    return f.state_;
  }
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
    auto s = std::make_shared<detail::State<T>>(Loop::handleOf(Loop::currentOrNull()));
    s->setValue(std::move(v));
    return Future(std::move(s));
  }
  static Future done() requires std::is_void_v<T> {
    auto s = std::make_shared<detail::State<T>>(Loop::handleOf(Loop::currentOrNull()));
    s->setValue(detail::Unit{});
    return Future(std::move(s));
  }
  static Future error(std::exception_ptr e) {
    auto s = std::make_shared<detail::State<T>>(Loop::handleOf(Loop::currentOrNull()));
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
      fn(Future(s.self()));
    });
  }

  detail::Awaiter<T> operator co_await() const { return {state_}; }

 private:
  template <class>
  friend struct detail::PromiseBase;
  template <class>
  friend class Completer;
  friend struct detail::Access;
  explicit Future(std::shared_ptr<detail::State<T>> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::State<T>> state_;
};

template <class T>
Future<T> detail::PromiseBase<T>::get_return_object() {
  return Future<T>(state);
}

// Completes a future later. Move-only; share it through a shared_ptr when several parties may
// complete it. Completing twice is ignored (the first result stands). Completing one whose loop
// has ended (a completer kept past a test's loop) throws core::StateError; dropping it is safe.
template <class T>
class Completer {
 public:
  Completer() : state_(std::make_shared<detail::State<T>>(Loop::handleOf(Loop::currentOrNull()))) {}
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
    state_->checkLoop();
    state_->setValue(std::move(v));
  }
  void complete() requires std::is_void_v<T> {
    state_->checkLoop();
    state_->setValue(detail::Unit{});
  }
  void completeError(std::exception_ptr e) {
    state_->checkLoop();
    state_->setError(std::move(e));
  }

 private:
  void breakIfPending() {
    if (state_ && !state_->done()) state_->setError(std::make_exception_ptr(BrokenPromise()));
  }
  std::shared_ptr<detail::State<T>> state_;
};

}  // namespace runtime
