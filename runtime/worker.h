#pragma once
// Work off the main loop. The function runs on another thread with its own data (capture by
// value; touch nothing loop-bound); its result, or its exception, comes back as a Future that
// completes on the calling loop. The loop never blocks on a worker.
//
// runOnWorker starts a fresh thread per job (one-off jobs: validation, JSON parsing).
// Worker is one long-lived thread that runs its jobs in order (a database connection).

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>

#include "runtime/future.h"
#include "runtime/loop.h"

namespace runtime {

namespace detail {

// Runs `fn` here (a worker thread) and posts the outcome to `loop`. The completer stays on the
// loop thread's side: it travels only inside the posted task, which the loop runs or drops.
template <class F, class R = std::invoke_result_t<F&>>
void runAndPost(Loop* loop, F& fn, std::shared_ptr<Completer<R>>& c, bool background = false) {
  std::exception_ptr error;
  if constexpr (std::is_void_v<R>) {
    try {
      fn();
    } catch (...) {
      error = std::current_exception();
    }
    loop->post([c = std::move(c), error]() mutable {
      if (error) c->completeError(error); else c->complete();
    });
  } else {
    std::optional<R> value;
    try {
      value.emplace(fn());
    } catch (...) {
      error = std::current_exception();
    }
    loop->post([c = std::move(c), error, value = std::move(value)]() mutable {
      if (error) c->completeError(error); else c->complete(std::move(*value));
    });
  }
  loop->endExternal(background);
}

}  // namespace detail

template <class F, class R = std::invoke_result_t<F&>>
Future<R> runOnWorker(F fn) {
  Loop& loop = Loop::current();
  auto c = std::make_shared<Completer<R>>();
  auto out = c->future();
  loop.beginExternal();
  std::thread([loop = &loop, fn = std::move(fn), c = std::move(c)]() mutable {
    detail::runAndPost(loop, fn, c);
  }).detach();
  return out;
}

class Worker {
 public:
  explicit Worker(std::string name = "worker");
  // Finishes the queued jobs, then joins the thread.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  const std::string& name() const { return name_; }

  // `background`: a background job of the loop (Loop::beginExternal).
  template <class F, class R = std::invoke_result_t<F&>>
  Future<R> run(F fn, bool background = false) {
    Loop& loop = Loop::current();
    auto c = std::make_shared<Completer<R>>();
    auto out = c->future();
    loop.beginExternal(background);
    enqueue([loop = &loop, fn = std::move(fn), c = std::move(c), background]() mutable {
      detail::runAndPost(loop, fn, c, background);
    });
    return out;
  }

 private:
  void enqueue(UniqueFunction<void()> job);
  void loopBody();

  std::string name_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<UniqueFunction<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace runtime
