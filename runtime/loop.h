#pragma once
// The app's single main event loop, in the image of the UI platform's: a microtask queue that
// is drained after every event, a queue of tasks (the only thing other threads may touch) and
// timers. Futures, timers, streams and notifiers schedule their work here. One loop per thread;
// the loop of the current thread is Loop::current().
//
// Loop runs on the real clocks; TestLoop runs on a virtual clock that only advance() moves.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/date_time.h"
#include "core/duration.h"
#include "runtime/unique_function.h"

namespace runtime {

using Task = UniqueFunction<void()>;
using ErrorHandler = std::function<void(std::exception_ptr, const std::string& context)>;

class Loop;

// What an object that may outlive its loop holds instead of a Loop*: a timer handle, a future's
// state or a stream kept by a manager past the end of a test's loop. get() is the loop while it
// lives and nullptr once it has ended, so a late cancel is a no-op and a late completion a clear
// core::StateError, never a read of a dead loop. Loop-thread only, like the loop's queues.
class LoopHandle {
 public:
  LoopHandle() = default;  // made without a loop: nothing to end
  Loop* get() const { return anchor_ ? anchor_->loop : nullptr; }
  // True when the handle was made on a loop that has since ended.
  bool ended() const { return anchor_ && !anchor_->loop; }

 private:
  friend class Loop;
  struct Anchor {
    Loop* loop;
  };
  explicit LoopHandle(std::shared_ptr<Anchor> a) : anchor_(std::move(a)) {}
  std::shared_ptr<Anchor> anchor_;
};

class Loop : private core::Clock {
 public:
  Loop();
  ~Loop() override;
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  // The loop of the calling thread; throws core::StateError when the thread has none.
  static Loop& current();
  static Loop* currentOrNull();
  // A handle on this loop that learns of its end; LoopHandle() when `loop` is null.
  LoopHandle handle() const { return LoopHandle(anchor_); }
  static LoopHandle handleOf(Loop* loop) { return loop ? loop->handle() : LoopHandle(); }

  // Runs `task` after the current event and every microtask queued before it.
  void scheduleMicrotask(Task task);
  // Queues `task` as an event. Safe from any thread: this is how workers hand results back.
  void post(Task task);

  // Wall-clock and monotonic readings, in microseconds (virtual in a TestLoop).
  int64_t nowMicros() const override;
  int64_t monotonicMicros() const;
  core::DateTime now() const { return core::DateTime::fromMicrosecondsSinceEpoch(nowMicros()); }

  // Runs events until stop() is called. Blocks between events.
  void run();
  // Runs until no microtask, task or due timer is left and no outside job is pending;
  // timers due later stay. Returns the number of events run.
  int runUntilIdle();
  void stop();

  // Errors nobody else handles (an unawaited failed future, a throwing timer, task or listener).
  // The default writes to stderr. The app sets a handler that logs through its logger.
  void setErrorHandler(ErrorHandler handler);
  // What every loop without a handler of its own does with an unhandled error (by default, a
  // line "Unhandled error (<context>): <message>" on stderr): a program that routes its
  // diagnostics (the host, which says each line once) sets it at its start.
  static void setFallbackErrorHandler(ErrorHandler handler);
  void reportError(std::exception_ptr error, const std::string& context);

  // Outside jobs (workers, network): while one is pending, runUntilIdle waits for its post.
  // A background job (one whose answer nothing on screen shows: a check run beside a read) holds
  // runUntilIdle only while waitsForBackground is on, as it is unless turned off (a picture's
  // frames turn it off: a phone draws without waiting for such work). Its post still runs when
  // it arrives, and the loop's end waits for every job.
  void beginExternal(bool background = false);
  void endExternal(bool background = false);
  void setWaitsForBackground(bool waits);
  bool waitsForBackground() const { return waitsForBackground_; }

  bool isLoopThread() const;
  // Debug builds check that single-thread objects are used on their loop.
  void assertOnLoop() const;

  // Timers; the handle type is runtime::Timer (timer.h).
  struct TimerRecord;
  std::shared_ptr<TimerRecord> addTimer(core::Duration delay, core::Duration period, Task callback);
  void cancelTimer(const std::shared_ptr<TimerRecord>& timer);
  size_t pendingTimers() const { return timers_.size(); }
  // How long until the next one-shot timer falls due (periodic ones left out: a clock's tick
  // never ends); none when there is none.
  std::optional<core::Duration> nextOneShotTimerIn() const;

 protected:
  struct VirtualClock {
    int64_t wall = 0;
    int64_t mono = 0;
  };
  explicit Loop(VirtualClock start);

  // One step: microtasks, then posted tasks, then due timers. Returns the events run.
  int runReady();
  void drainMicrotasks();
  bool hasReadyWork();
  int64_t nextTimerDue() const;  // monotonic micros, or INT64_MAX
  void runTimer(std::shared_ptr<TimerRecord> timer);

  bool virtual_ = false;
  VirtualClock clock_;

 private:
  void installClock();
  void runTask(Task& task, const char* context);

  std::thread::id thread_;
  std::deque<Task> microtasks_;
  std::map<std::pair<int64_t, uint64_t>, std::shared_ptr<TimerRecord>> timers_;
  uint64_t timerSeq_ = 0;

  mutable std::mutex mutex_;  // guards posted_, external_, stopped_
  std::condition_variable wake_;
  std::deque<Task> posted_;
  int external_ = 0;
  int background_ = 0;  // of external_, the background jobs
  bool waitsForBackground_ = true;
  bool stopped_ = false;
  bool tearingDown_ = false;  // written under mutex_, read on the loop thread

  ErrorHandler errorHandler_;
  Loop* previous_ = nullptr;
  std::shared_ptr<LoopHandle::Anchor> anchor_ = std::make_shared<LoopHandle::Anchor>(LoopHandle::Anchor{this});
};

struct Loop::TimerRecord {
  int64_t due = 0;     // monotonic micros
  int64_t period = 0;  // 0 for one-shot
  uint64_t seq = 0;
  int64_t tick = 0;
  bool active = true;
  bool running = false;
  Task callback;
};

// A loop on virtual time for tests. Time moves only through advance(); nothing sleeps.
class TestLoop : public Loop {
 public:
  // Starts the virtual wall clock at `start` (default 2026-01-01T00:00:00Z).
  explicit TestLoop(core::DateTime start = core::DateTime::utc(2026, 1, 1));

  // Moves the clock forward by `d`, running every timer that falls due on the way at its due
  // time, with the microtasks after each. Ends with runUntilIdle at the new time.
  void advance(core::Duration d);
  // Sets the wall clock (as when the user changes the device clock); timers keep their schedule.
  void setWallClock(core::DateTime t) { clock_.wall = t.microsecondsSinceEpoch(); }
  core::Duration elapsed() const { return core::Duration::microseconds(clock_.mono); }
};

}  // namespace runtime
