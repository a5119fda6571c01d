#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/errors.h"
#include "runtime/loop.h"
#include "runtime/timer.h"

namespace runtime {
namespace {

using core::Duration;

TEST(Loop, MicrotasksRunBeforeTimersAndTasks) {
  TestLoop loop;
  std::vector<std::string> log;
  Timer::run(Duration(), [&] { log.push_back("timer0"); });
  loop.post([&] {
    log.push_back("task");
    loop.scheduleMicrotask([&] { log.push_back("micro-from-task"); });
  });
  loop.scheduleMicrotask([&] {
    log.push_back("micro1");
    loop.scheduleMicrotask([&] { log.push_back("micro2"); });
  });
  loop.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"micro1", "micro2", "task", "micro-from-task", "timer0"}));
}

TEST(Loop, TimersFireInDueOrderUnderVirtualTime) {
  TestLoop loop;
  std::vector<std::string> log;
  auto start = loop.now();
  Timer::run(Duration::seconds(3), [&] { log.push_back("3s@" + std::to_string((loop.now() - start).inSeconds())); });
  Timer::run(Duration::seconds(1), [&] {
    log.push_back("1s");
    // A timer made by a timer keeps its own due time.
    Timer::run(Duration::seconds(1), [&] { log.push_back("2s"); });
    loop.scheduleMicrotask([&] { log.push_back("micro-after-1s"); });
  });
  Timer::run(Duration::seconds(1), [&] { log.push_back("1s-second"); });
  auto cancelled = Timer::run(Duration::seconds(2), [&] { log.push_back("cancelled"); });
  cancelled.cancel();
  EXPECT_FALSE(cancelled.isActive());

  loop.advance(Duration::milliseconds(999));
  EXPECT_TRUE(log.empty());
  loop.advance(Duration::seconds(5));
  EXPECT_EQ(log, (std::vector<std::string>{"1s", "micro-after-1s", "1s-second", "2s", "3s@3"}));
  EXPECT_EQ(loop.elapsed(), Duration::milliseconds(5999));
}

TEST(Loop, PeriodicTimerKeepsCadenceAndCanCancelItself) {
  TestLoop loop;
  std::vector<int64_t> ticks;
  auto t = Timer::periodic(Duration::minutes(1), [&](Timer& self) {
    ticks.push_back(self.tick());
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
  Timer::run(Duration::seconds(1), [] { throw std::runtime_error("boom"); });
  loop.post([] { throw std::runtime_error("bang"); });
  Timer::run(Duration::seconds(2), [&] { after = true; });
  loop.advance(Duration::seconds(2));
  EXPECT_EQ(errors, (std::vector<std::string>{"task: bang", "timer: boom"}));
  EXPECT_TRUE(after);
}

TEST(Loop, NowComesFromTheLoop) {
  TestLoop loop(core::DateTime::utc(2026, 3, 29, 0, 30));
  EXPECT_EQ(core::DateTime::now().toUtc(), core::DateTime::utc(2026, 3, 29, 0, 30));
  loop.advance(Duration::hours(1));
  EXPECT_EQ(core::DateTime::now().toUtc(), core::DateTime::utc(2026, 3, 29, 1, 30));
  loop.setWallClock(core::DateTime::utc(2030, 1, 1));
  EXPECT_EQ(loop.now().toUtc(), core::DateTime::utc(2030, 1, 1));
}

TEST(Loop, RealLoopRunsUntilStopped) {
  Loop loop;
  int fired = 0;
  Timer::run(Duration::milliseconds(1), [&] { ++fired; });
  Timer::run(Duration::milliseconds(2), [&] { loop.stop(); });
  loop.run();
  EXPECT_EQ(fired, 1);
}

TEST(Loop, CurrentFollowsNesting) {
  EXPECT_EQ(Loop::currentOrNull(), nullptr);
  {
    TestLoop outer;
    EXPECT_EQ(&Loop::current(), &outer);
  }
  EXPECT_EQ(Loop::currentOrNull(), nullptr);
  EXPECT_THROW(Loop::current(), core::StateError);
}

}  // namespace
}  // namespace runtime
