/*
 * Checks the ordering, timing and lifetime rules of the event loop, its timers and the coroutines
 * suspended on it. Timer::run, Timer::periodic and delay take no loop argument and attach to the
 * current one, so a test builds its loop before making timers. Apart from one test on a real Loop,
 * time is virtual and moves only when the test drives it with advance. Callbacks mostly append to
 * a local log that is compared whole, so order counts as much as content.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/errors.h"
#include "runtime/future.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "runtime/timer.h"

namespace runtime {
namespace {

using core::Duration;

TEST(Loop, MicrotasksRunBeforeTimersAndTasks) {
  TestLoop loop;
  std::vector<std::string> log;
  // Due at once and created before the task, yet expected last: the order comes from the kind of
  // work, not from registration. The handle is kept in a variable because dropping it would cancel
  // the timer.
  auto timer0 = Timer::run(Duration(), [&] { log.push_back("timer0"); });
  loop.post([&] {
    log.push_back("task");
    loop.scheduleMicrotask([&] { log.push_back("micro-from-task"); });
  });
  loop.scheduleMicrotask([&] {
    log.push_back("micro1");
    loop.scheduleMicrotask([&] { log.push_back("micro2"); });
  });
  loop.runUntilIdle();
  // micro2 is queued while micro1 runs and still precedes the task, so microtasks are drained,
  // including those they add, before a task starts. The same drain after the task puts
  // micro-from-task ahead of timer0.
  EXPECT_EQ(log, (std::vector<std::string>{"micro1", "micro2", "task", "micro-from-task", "timer0"}));
}

TEST(Loop, TimersFireInDueOrderUnderVirtualTime) {
  TestLoop loop;
  std::vector<std::string> log;
  auto start = loop.now();
  auto at3 = Timer::run(Duration::seconds(3), [&] { log.push_back("3s@" + std::to_string((loop.now() - start).inSeconds())); });
  auto at1 = Timer::run(Duration::seconds(1), [&] {
    log.push_back("1s");
    // A timer made by a timer keeps its own due time.
    Timer::run(Duration::seconds(1), [&] { log.push_back("2s"); }).detach();
    loop.scheduleMicrotask([&] { log.push_back("micro-after-1s"); });
  });
  // Due at the same instant as at1 but created later, so it fires second. The microtask queued by
  // at1 runs between the two, not after both.
  auto at1Second = Timer::run(Duration::seconds(1), [&] { log.push_back("1s-second"); });
  auto cancelled = Timer::run(Duration::seconds(2), [&] { log.push_back("cancelled"); });
  cancelled.cancel();
  EXPECT_FALSE(cancelled.isActive());

  loop.advance(Duration::milliseconds(999));
  EXPECT_TRUE(log.empty());
  // One call takes the clock from 999 ms to 5999 ms but visits the due times on the way. The
  // nested timer, made at 1 s for one more second, fires at 2 s, and the 3 s callback reads 3 from
  // now(), not 5.
  loop.advance(Duration::seconds(5));
  EXPECT_EQ(log, (std::vector<std::string>{"1s", "micro-after-1s", "1s-second", "2s", "3s@3"}));
  EXPECT_EQ(loop.elapsed(), Duration::milliseconds(5999));
}

TEST(Loop, PeriodicTimerKeepsCadenceAndCanCancelItself) {
  TestLoop loop;
  std::vector<int64_t> ticks;
  auto t = Timer::periodic(Duration::minutes(1), [&](Timer& self) {
    ticks.push_back(self.tick());
    // tick() is 1 on the first call, so the third call cancels and the other seven minutes add
    // nothing. Cancelling through self also makes the outer handle inactive.
    if (self.tick() == 3) self.cancel();
  });
  loop.advance(Duration::minutes(10));
  EXPECT_EQ(ticks, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_FALSE(t.isActive());
  EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST(Loop, ErrorsGoToTheHandlerAndTheLoopGoesOn) {
  TestLoop loop;
  std::vector<std::string> errors;
  loop.setErrorHandler([&](std::exception_ptr e, const std::string& context) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      errors.push_back(context + ": " + ex.what());
    }
  });
  bool after = false;
  auto boom = Timer::run(Duration::seconds(1), [] { throw std::runtime_error("boom"); });
  loop.post([] { throw std::runtime_error("bang"); });
  auto later = Timer::run(Duration::seconds(2), [&] { after = true; });
  loop.advance(Duration::seconds(2));
  // The task is posted after the timer is made but runs before time moves, so bang precedes boom
  // at 1 s. The context passed to the handler names the kind of callback that threw.
  EXPECT_EQ(errors, (std::vector<std::string>{"task: bang", "timer: boom"}));
  EXPECT_TRUE(after);
}

TEST(Loop, NowComesFromTheLoop) {
  TestLoop loop(core::DateTime::utc(2026, 3, 29, 0, 30));
  // DateTime::now() is given no loop, so it reads the clock of the current one; advancing by an
  // hour then moves it from 00:30 to 01:30.
  EXPECT_EQ(core::DateTime::now().toUtc(), core::DateTime::utc(2026, 3, 29, 0, 30));
  loop.advance(Duration::hours(1));
  EXPECT_EQ(core::DateTime::now().toUtc(), core::DateTime::utc(2026, 3, 29, 1, 30));
  loop.setWallClock(core::DateTime::utc(2030, 1, 1));
  EXPECT_EQ(loop.now().toUtc(), core::DateTime::utc(2030, 1, 1));
}

TEST(Loop, RealLoopRunsUntilStopped) {
  Loop loop;
  int fired = 0;
  auto fire = Timer::run(Duration::milliseconds(1), [&] { ++fired; });
  // Due 1 ms after the counting timer, so the count is already 1 when run() returns.
  auto stop = Timer::run(Duration::milliseconds(2), [&] { loop.stop(); });
  loop.run();
  EXPECT_EQ(fired, 1);
}

TEST(Loop, CurrentFollowsNesting) {
  // Holds only if no earlier test in the process left a loop current.
  EXPECT_EQ(Loop::currentOrNull(), nullptr);
  {
    TestLoop outer;
    EXPECT_EQ(&Loop::current(), &outer);
  }
  EXPECT_EQ(Loop::currentOrNull(), nullptr);
  EXPECT_THROW(Loop::current(), core::StateError);
}

TEST(Timer, TheHandleOwnsItsTimer) {
  TestLoop loop;
  std::vector<std::string> log;
  { auto dropped = Timer::run(Duration::seconds(1), [&] { log.push_back("dropped"); }); }
  auto replaced = Timer::run(Duration::seconds(1), [&] { log.push_back("replaced"); });
  // Assigning over a handle cancels the timer it held, so "replaced" is never logged. The new
  // timer is created before the detached one and so logs first at 1 s.
  replaced = Timer::run(Duration::seconds(1), [&] { log.push_back("replacement"); });
  Timer::run(Duration::seconds(1), [&] { log.push_back("detached"); }).detach();
  auto periodic = Timer::periodic(Duration::seconds(1), [&](Timer&) { log.push_back("tick"); });
  loop.advance(Duration::seconds(2));
  // The periodic callback's own handle does not cancel the timer when the callback returns.
  EXPECT_EQ(log, (std::vector<std::string>{"replacement", "detached", "tick", "tick"}));
  // An empty handle assigned over the periodic one cancels it, so two more seconds leave the log
  // at four entries.
  periodic = Timer();
  loop.advance(Duration::seconds(2));
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(loop.pendingTimers(), 0u);
}

// A manager declared before the test's loop outlives it, as process-wide managers do.
TEST(Timer, AHandleOutlivingItsLoopIsInert) {
  struct Manager {
    Timer refresh;
    // Runs at the end of the test, after the loop is gone and after the explicit cancel below, so
    // cancelling has to tolerate both a dead loop and a repeat.
    ~Manager() { refresh.cancel(); }
  };
  Manager manager;
  auto loop = std::make_unique<TestLoop>();
  LoopHandle handle = loop->handle();
  EXPECT_EQ(handle.get(), loop.get());
  manager.refresh = Timer::periodic(Duration::minutes(1), [](Timer&) {});
  EXPECT_TRUE(manager.refresh.isActive());
  loop.reset();
  EXPECT_TRUE(handle.ended());
  EXPECT_EQ(handle.get(), nullptr);
  EXPECT_FALSE(manager.refresh.isActive());
  manager.refresh.cancel();  // no read of the dead loop (the sanitizers check)
  // A default handle never had a loop, which is not the same as having one that ended.
  EXPECT_FALSE(LoopHandle().ended());
}

Future<void> awaitInner(Future<void> inner) { co_await inner; }

TEST(Loop, TeardownFreesADeepChainOfSuspendedAwaits) {
  // Each link's frame is owned by the link it awaits; the loop's end frees them one link at a
  // time, where freeing them by recursion would overflow the stack.
  auto tracker = std::make_shared<int>(0);
  {
    TestLoop loop;
    Future<void> f = delay(Duration::hours(1));
    // Builds the chain from the inside out: each pass wraps the previous future in one more
    // suspended coroutine, with the one-hour delay innermost.
    for (int i = 0; i < 10000; ++i) f = awaitInner(std::move(f));
    // The tracker is a parameter, not a capture: parameters live in the coroutine frame, while
    // captures stay in the lambda object, which is destroyed before the loop.
    auto last = [](Future<void> inner, std::shared_ptr<int> t) -> Future<void> {
      co_await inner;
      ++*t;
    };
    unawaited(last(std::move(f), tracker));
    loop.runUntilIdle();
    // One owner is the local variable, the other is the copy in the suspended frame. Running until
    // idle does not advance to the one-hour delay.
    EXPECT_EQ(tracker.use_count(), 2);
  }
  // Back to one owner means the outermost frame was destroyed with the loop; the value still being
  // 0 shows it was never resumed past its await.
  EXPECT_EQ(tracker.use_count(), 1);
  EXPECT_EQ(*tracker, 0);
}

}  // namespace
}  // namespace runtime
