#include "runtime/loop.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <climits>
#include <cstdio>

#include "core/errors.h"

namespace runtime {

namespace {

thread_local Loop* tCurrent = nullptr;

int64_t steadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string describe(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

Loop::Loop() : thread_(std::this_thread::get_id()) { installClock(); }

Loop::Loop(VirtualClock start) : virtual_(true), clock_(start), thread_(std::this_thread::get_id()) {
  installClock();
}

void Loop::installClock() {
  previous_ = tCurrent;
  tCurrent = this;
  core::setClock(this);
}

Loop::~Loop() {
  // Tear down without running anything: dropping a timer or a queued continuation destroys
  // what it owns (suspended coroutine frames among them), and that may queue more, so repeat.
  // What is queued meanwhile is dropped in a later round rather than at once, so a chain of
  // frames that each free the next is freed one link per round, not by recursion.
  // Outside jobs still out are waited for, so that their posts are dropped here, on this
  // thread, and never touch a dead loop.
  {
    std::lock_guard lock(mutex_);
    tearingDown_ = true;
  }
  for (;;) {
    std::deque<Task> posted;
    bool pendingExternal;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return external_ == 0 || !posted_.empty(); });
      posted.swap(posted_);
      pendingExternal = external_ > 0;
    }
    auto timers = std::move(timers_);
    timers_.clear();
    if (posted.empty() && timers.empty() && microtasks_.empty() && !pendingExternal) break;
    for (auto& [key, t] : timers) {
      t->active = false;
      Task dropped = std::move(t->callback);
    }
    posted.clear();
    while (!microtasks_.empty()) {
      Task dropped = std::move(microtasks_.front());
      microtasks_.pop_front();
    }
  }
  // From here on every handle on this loop reads it as ended.
  anchor_->loop = nullptr;
  tCurrent = previous_;
  core::setClock(previous_);
}

Loop& Loop::current() {
  if (!tCurrent) throw core::StateError("No event loop on this thread");
  return *tCurrent;
}

Loop* Loop::currentOrNull() { return tCurrent; }

void Loop::scheduleMicrotask(Task task) {
  // While tearing down, the task is queued only to be dropped by the destructor's next round.
  microtasks_.push_back(std::move(task));
}

// The wake-up is signalled under the lock: the moment it is released the loop's destructor may
// see its last job done and free the condition variable.
void Loop::post(Task task) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(task));
  wake_.notify_one();
}

int64_t Loop::nowMicros() const {
  if (virtual_) return clock_.wall;
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t Loop::monotonicMicros() const { return virtual_ ? clock_.mono : steadyMicros(); }

void Loop::setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

namespace {
std::mutex& fallbackMutex() {
  static std::mutex m;
  return m;
}
ErrorHandler& fallbackHandler() {
  static ErrorHandler h;
  return h;
}
}  // namespace

void Loop::setFallbackErrorHandler(ErrorHandler handler) {
  std::lock_guard lock(fallbackMutex());
  fallbackHandler() = std::move(handler);
}

void Loop::reportError(std::exception_ptr error, const std::string& context) {
  ErrorHandler fallback;
  {
    std::lock_guard lock(fallbackMutex());
    fallback = fallbackHandler();
  }
  for (const ErrorHandler* handler : {&errorHandler_, &fallback}) {
    if (!*handler) continue;
    try {
      (*handler)(error, context);
      return;
    } catch (...) {
      // A failing handler must not stop the loop; fall through to the next, then stderr.
    }
  }
  std::fprintf(stderr, "Unhandled error (%s): %s\n", context.c_str(), describe(error).c_str());
}

void Loop::beginExternal(bool background) {
  std::lock_guard lock(mutex_);
  ++external_;
  if (background) ++background_;
}

void Loop::endExternal(bool background) {
  std::lock_guard lock(mutex_);
  --external_;
  if (background) --background_;
  wake_.notify_one();
}

void Loop::setWaitsForBackground(bool waits) {
  std::lock_guard lock(mutex_);
  waitsForBackground_ = waits;
}

bool Loop::isLoopThread() const { return std::this_thread::get_id() == thread_; }

void Loop::assertOnLoop() const {
#ifndef NDEBUG
  if (!isLoopThread()) {
    std::fprintf(stderr, "runtime: loop-bound object used off its loop thread\n");
    std::abort();
  }
#endif
}

std::shared_ptr<Loop::TimerRecord> Loop::addTimer(core::Duration delay, core::Duration period, Task callback) {
  auto t = std::make_shared<TimerRecord>();
  int64_t d = delay.inMicroseconds() < 0 ? 0 : delay.inMicroseconds();
  t->due = monotonicMicros() + d;
  t->period = period.inMicroseconds();
  // A periodic timer never fires more often than once per microsecond.
  if (t->period < 0) t->period = 0;
  t->seq = ++timerSeq_;
  if (tearingDown_) {
    // Never runs; what the callback owns is dropped with the rest of the teardown.
    t->active = false;
    microtasks_.push_back(std::move(callback));
    return t;
  }
  t->callback = std::move(callback);
  timers_.emplace(std::make_pair(t->due, t->seq), t);
  return t;
}

void Loop::cancelTimer(const std::shared_ptr<TimerRecord>& t) {
  if (!t || !t->active) return;
  t->active = false;
  timers_.erase({t->due, t->seq});
  // Release the callback now (it may own a promise whose waiters should learn the news),
  // unless it is the one running: runTimer releases it when it returns.
  if (!t->running) Task dropped = std::move(t->callback);
}

void Loop::runTask(Task& task, const char* context) {
  try {
    task();
  } catch (...) {
    reportError(std::current_exception(), context);
  }
}

void Loop::drainMicrotasks() {
  while (!microtasks_.empty()) {
    Task t = std::move(microtasks_.front());
    microtasks_.pop_front();
    runTask(t, "microtask");
  }
}

bool Loop::hasReadyWork() {
  if (!microtasks_.empty()) return true;
  {
    std::lock_guard lock(mutex_);
    if (!posted_.empty()) return true;
  }
  return nextTimerDue() <= monotonicMicros();
}

int64_t Loop::nextTimerDue() const { return timers_.empty() ? INT64_MAX : timers_.begin()->first.first; }

std::optional<core::Duration> Loop::nextOneShotTimerIn() const {
  for (const auto& [key, timer] : timers_) {
    if (timer->period == 0 && timer->active)
      return core::Duration::microseconds(std::max<int64_t>(0, key.first - monotonicMicros()));
  }
  return std::nullopt;
}

void Loop::runTimer(std::shared_ptr<TimerRecord> t) {
  timers_.erase({t->due, t->seq});
  ++t->tick;
  if (t->period > 0) {
    // Periodic: the next due time keeps the original cadence.
    t->due += t->period;
    t->seq = ++timerSeq_;
    timers_.emplace(std::make_pair(t->due, t->seq), t);
    t->running = true;
    runTask(t->callback, "timer");
    t->running = false;
    if (!t->active) Task dropped = std::move(t->callback);
  } else if (t->period == 0 && t->active) {
    t->active = false;
    Task cb = std::move(t->callback);
    runTask(cb, "timer");
  }
  drainMicrotasks();
}

int Loop::runReady() {
  int ran = 0;
  drainMicrotasks();
  std::deque<Task> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(posted_);
  }
  for (auto& task : batch) {
    runTask(task, "task");
    drainMicrotasks();
    ++ran;
  }
  // Timers due now, in due order; one created by a callback for "now" runs in this pass too.
  int64_t now = monotonicMicros();
  while (!timers_.empty() && timers_.begin()->first.first <= now) {
    runTimer(timers_.begin()->second);
    ++ran;
  }
  return ran;
}

void Loop::run() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = false;
  }
  for (;;) {
    runReady();
    std::unique_lock lock(mutex_);
    if (stopped_) break;
    if (!posted_.empty() || !microtasks_.empty()) continue;
    int64_t due = nextTimerDue();
    if (due == INT64_MAX) {
      wake_.wait(lock, [&] { return stopped_ || !posted_.empty(); });
    } else {
      int64_t wait = due - monotonicMicros();
      if (wait > 0) {
        wake_.wait_for(lock, std::chrono::microseconds(wait), [&] { return stopped_ || !posted_.empty(); });
      }
    }
  }
}

void Loop::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_one();
}

int Loop::runUntilIdle() {
  int ran = 0;
  for (;;) {
    while (hasReadyWork()) ran += runReady();
    std::unique_lock lock(mutex_);
    auto held = [&] { return external_ - (waitsForBackground_ ? 0 : background_); };
    if (held() == 0 && posted_.empty()) break;
    // An outside job is still out: wait for its post (no time passes on a virtual clock).
    wake_.wait(lock, [&] { return !posted_.empty() || held() == 0; });
  }
  return ran;
}

// ---- TestLoop ----

TestLoop::TestLoop(core::DateTime start) : Loop(VirtualClock{start.microsecondsSinceEpoch(), 0}) {}

void TestLoop::advance(core::Duration d) {
  runUntilIdle();
  int64_t target = clock_.mono + (d.inMicroseconds() < 0 ? 0 : d.inMicroseconds());
  for (;;) {
    int64_t due = nextTimerDue();
    if (due > target) break;
    if (due > clock_.mono) {
      clock_.wall += due - clock_.mono;
      clock_.mono = due;
    }
    runUntilIdle();
  }
  clock_.wall += target - clock_.mono;
  clock_.mono = target;
  runUntilIdle();
}

}  // namespace runtime
