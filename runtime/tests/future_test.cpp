/*
 * Runs coroutine futures, their combinators and the async lock on a TestLoop, whose virtual clock
 * moves only in advance(), so hours of delay cost nothing and the expected orders are exact. A
 * test typically starts its coroutines, which run at once up to their first wait, then drives the
 * loop with advance() or runUntilIdle() and reads the outcome from the futures. Errors that no
 * future's owner takes go to the loop's error handler, where ErrorSink records them. The lock
 * tests build on a fixture that nests coroutines the way a transaction nests savepoints.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/async_lock.h"
#include "runtime/future.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "runtime/timer.h"

namespace runtime {
namespace {

using core::Duration;
using Log = std::vector<std::string>;

// Collects what reaches the loop's error handler.
struct ErrorSink {
  // The handler captures this, so the sink must stay at one address and outlive every error the
  // loop may still report.
  explicit ErrorSink(Loop& loop) {
    loop.setErrorHandler([this](std::exception_ptr e, const std::string&) {
      try {
        // Rethrowing is how the message inside an exception_ptr is reached; a type not derived
        // from std::exception would escape this handler.
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        messages.push_back(ex.what());
      }
    });
  }
  Log messages;
};

Future<int> answerAfter(Duration d, int v) {
  co_await delay(d);
  co_return v;
}

// The delay comes first, so the caller gets a pending future and the error arrives through it a
// second later, not out of the call itself.
Future<int> failing() {
  co_await delay(Duration::seconds(1));
  throw std::runtime_error("no answer");
}

TEST(Future, StartsEagerlyAndAwaitAlwaysYields) {
  TestLoop loop;
  Log log;
  // A coroutine lambda's captures live in the closure, not in the coroutine's frame. The lambda
  // therefore needs a name that lasts until the job is done; a temporary would leave the resumed
  // body reading a dead closure.
  auto job = [&]() -> Future<void> {
    log.push_back("job start");
    co_await Future<int>::value(1);  // ready, but still resumes as a microtask
    log.push_back("job resumed");
  };
  auto f = job();
  log.push_back("caller continues");
  // Still pending although the awaited future was ready: had the await not yielded, the job would
  // have finished inside the call.
  EXPECT_FALSE(f.isDone());
  loop.runUntilIdle();
  EXPECT_TRUE(f.isDone());
  EXPECT_EQ(log, (Log{"job start", "caller continues", "job resumed"}));
}

TEST(Future, ValuesAndErrorsReachTheAwaiter) {
  TestLoop loop;
  auto outer = [&]() -> Future<std::string> {
    int v = co_await answerAfter(Duration::seconds(2), 40);
    try {
      co_await failing();
    } catch (const std::runtime_error& e) {
      co_return std::to_string(v + 2) + " / " + e.what();
    }
    co_return "unreachable";
  };
  auto f = outer();
  // failing() is called only when the first await resumes, so its second counts from 2 s: the
  // outer future is pending at 2 s and done at 3 s.
  loop.advance(Duration::seconds(2));
  EXPECT_FALSE(f.isDone());
  loop.advance(Duration::seconds(1));
  ASSERT_TRUE(f.isDone());
  EXPECT_EQ(f.get(), "42 / no answer");
}

// The same mix of awaited and unawaited jobs, run twice, gives the same order both times.
TEST(Future, ChainsRunTheSameWayEveryTime) {
  // Each run builds its own loop and log, so nothing carries over from the first run to the
  // second.
  auto scenario = [] {
    TestLoop loop;
    auto log = std::make_shared<Log>();
    auto step = [log](const char* name, Duration d) -> Future<void> {
      log->push_back(std::string(name) + ">");
      co_await delay(d);
      log->push_back("<" + std::string(name));
    };
    auto body = [&]() -> Future<void> {
      unawaited(step("bg1", Duration::milliseconds(5)));
      co_await step("a", Duration::milliseconds(5));
      unawaited(step("bg2", Duration()));
      co_await step("b", Duration());
      co_await waitAll(std::vector<Future<void>>{step("c", Duration::milliseconds(1)), step("d", Duration())});
    };
    auto f = body();
    loop.advance(Duration::seconds(1));
    EXPECT_TRUE(f.isDone());
    return *log;
  };
  Log first = scenario();
  EXPECT_EQ(first, scenario());
  // bg1 and a fall due together at 5 ms and finish in the order they were started, as do bg2 and b
  // with their zero delays. c and d start in list order, but d waits 0 ms and c 1 ms, so d ends
  // first.
  EXPECT_EQ(first, (Log{"bg1>", "a>", "<bg1", "<a", "bg2>", "b>", "<bg2", "<b", "c>", "d>", "<d", "<c"}));
}

TEST(Future, UnobservedErrorsGoToTheLoop) {
  TestLoop loop;
  ErrorSink sink(loop);
  unawaited(failing(), "background");
  { auto dropped = failing(); }  // nobody holds it: reported when it fails
  auto kept = failing();         // held and later inspected: not reported
  // All three jobs fail here, before kept is inspected, so a live handle alone is enough to hold
  // the report back. The sink gets two messages, not three.
  loop.advance(Duration::seconds(1));
  EXPECT_THROW(kept.get(), std::runtime_error);
  EXPECT_EQ(sink.messages, (Log{"no answer", "no answer"}));
}

TEST(Future, DroppedCompleterBreaksItsFuture) {
  TestLoop loop;
  // Held by pointer so that the test can destroy the completer while the waiter is suspended on
  // its future.
  auto c = std::make_unique<Completer<int>>();
  auto waiter = [&](Future<int> f) -> Future<std::string> {
    try {
      co_await f;
    } catch (const BrokenPromise& e) {
      co_return e.what();
    }
    co_return "completed";
  };
  auto result = waiter(c->future());
  c.reset();
  loop.runUntilIdle();
  EXPECT_EQ(result.get(), "Future abandoned before completion");
}

TEST(Future, LoopTeardownFreesSuspendedCoroutines) {
  // Frames suspended on timers that never fire are destroyed with the loop (the sanitizer
  // build reports a leak or a use-after-free here if not).
  auto tracker = std::make_shared<int>(0);
  {
    TestLoop loop;
    auto job = [](std::shared_ptr<int> t) -> Future<void> {
      co_await delay(Duration::hours(5));
      ++*t;
    };
    auto outer = [&]() -> Future<void> { co_await job(tracker); };
    unawaited(outer());
    // One second of the five hours: the timer is still pending when the block ends, so both the
    // outer and the inner frame are suspended at teardown.
    loop.advance(Duration::seconds(1));
    // One count is the local tracker, the other the parameter t kept in the suspended job's frame.
    // Back at 1 after the block, the frame is gone; the value still 0 shows that it was destroyed
    // without being resumed.
    EXPECT_EQ(tracker.use_count(), 2);
  }
  EXPECT_EQ(tracker.use_count(), 1);
  EXPECT_EQ(*tracker, 0);
}

TEST(WithTimeout, FallbackAtTheBudgetAndTheLateValueIsDropped) {
  TestLoop loop;
  auto slow = std::make_shared<Completer<int>>();
  bool lateDelivered = false;
  auto f = withTimeout(slow->future(), Duration::milliseconds(750), -1);
  // Checks both sides of the limit: pending at 749 ms, done with the fallback at 750 ms.
  loop.advance(Duration::milliseconds(749));
  EXPECT_FALSE(f.isDone());
  loop.advance(Duration::milliseconds(1));
  ASSERT_TRUE(f.isDone());
  EXPECT_EQ(f.get(), -1);
  // The work goes on and finishes later; its own awaiters still see it.
  slow->future().onComplete([&](const Future<int>& late) { lateDelivered = late.get() == 7; });
  slow->complete(7);
  // The completer has already delivered 7, so dropping it does not break the future, and the
  // listener still sees the value.
  slow.reset();
  loop.runUntilIdle();
  EXPECT_TRUE(lateDelivered);
  EXPECT_EQ(f.get(), -1);
}

TEST(WithTimeout, ResultInTimeCancelsTheTimer) {
  TestLoop loop;
  auto f = withTimeout(answerAfter(Duration::milliseconds(100), 5), Duration::seconds(2), 0);
  loop.advance(Duration::milliseconds(100));
  EXPECT_EQ(f.get(), 5);
  // At 100 ms the 2 s limit would still be counted here if the early result had not cancelled its
  // timer.
  EXPECT_EQ(loop.pendingTimers(), 0u);
  // A failure inside the limit passes through as itself; the fallback 0 stands in only for a
  // timeout.
  auto err = withTimeout(failing(), Duration::seconds(2), 0);
  loop.advance(Duration::seconds(1));
  EXPECT_THROW(err.get(), std::runtime_error);
}

TEST(Future, AFutureKeptPastItsLoopFailsClearly) {
  // A manager that outlives the test's loop keeps a completer and a future made under it.
  std::unique_ptr<Completer<int>> kept;
  Future<int> pendingFuture, doneFuture;
  auto waiter = [](Future<int> f) -> Future<int> { co_return co_await f; };
  {
    TestLoop first;
    kept = std::make_unique<Completer<int>>();
    pendingFuture = kept->future();
    doneFuture = Future<int>::value(3);
    unawaited(waiter(kept->future()));  // suspended on the completer when the loop ends
  }
  // The thread has a current loop again, so the errors below come from the futures' own loop
  // having ended, not from there being no loop at all.
  TestLoop second;
  ErrorSink sink(second);
  EXPECT_THROW(kept->complete(1), core::StateError);
  EXPECT_THROW(pendingFuture.onComplete([](const Future<int>&) {}), core::StateError);
  // The call itself does not throw: the coroutine starts on the second loop, and the error from
  // its await is stored in its own future, which get() then raises.
  auto late = waiter(doneFuture);  // the await fails, inside the coroutine
  second.runUntilIdle();
  EXPECT_THROW(late.get(), core::StateError);
  EXPECT_EQ(doneFuture.get(), 3);
  kept.reset();  // dropping it is safe, and frees the frame that waited on it
  second.runUntilIdle();
  EXPECT_TRUE(sink.messages.empty());
}

TEST(WithTimeout, WithoutFallbackRaisesTimeoutError) {
  TestLoop loop;
  // Must stay alive through the test: a dropped completer would fail the future with BrokenPromise
  // before the timeout could.
  Completer<void> never;
  auto f = withTimeout(never.future(), Duration::seconds(15));
  loop.advance(Duration::seconds(15));
  EXPECT_THROW(f.get(), TimeoutError);
}

TEST(WithTimeout, ALateFailureGoesToTheLoop) {
  TestLoop loop;
  ErrorSink sink(loop);
  auto slow = std::make_shared<Completer<int>>();
  auto f = withTimeout(slow->future(), Duration::seconds(1), 0);
  // Times out at 10 ms while the work fails at 1 s. By then g already holds its TimeoutError, so
  // the late error has nowhere to go but the loop.
  auto g = withTimeout(failing(), Duration::milliseconds(10));
  loop.advance(Duration::seconds(1));
  EXPECT_EQ(f.get(), 0);
  EXPECT_THROW(g.get(), TimeoutError);
  EXPECT_EQ(sink.messages, (Log{"no answer"}));
  slow->completeError(std::make_exception_ptr(std::runtime_error("start-up task failed")));
  loop.runUntilIdle();
  EXPECT_EQ(sink.messages, (Log{"no answer", "start-up task failed"}));
  slow.reset();  // an abandoned late work is no failure to report
  loop.runUntilIdle();
  EXPECT_EQ(sink.messages.size(), 2u);
}

TEST(WithTimeout, MoveOnlyResults) {
  TestLoop loop;
  auto owned = [](Duration d, int v) -> Future<std::unique_ptr<int>> {
    co_await delay(d);
    co_return std::make_unique<int>(v);
  };
  auto inTime = withTimeout(owned(Duration::seconds(1), 1), Duration::seconds(2));
  auto late = withTimeout(owned(Duration::seconds(3), 2), Duration::seconds(2), std::unique_ptr<int>());
  auto first = firstOf(std::vector<Future<std::unique_ptr<int>>>{owned(Duration::seconds(2), 3),
                                                                   owned(Duration::seconds(1), 4)});
  // Runs to 3 s so that the late job also finishes and its unwanted result is disposed of. By then
  // inTime has 1 from 1 s, late has its null fallback from 2 s, and first has 4, the quicker of
  // its two.
  loop.advance(Duration::seconds(3));
  EXPECT_EQ(*inTime.get(), 1);
  EXPECT_EQ(late.get(), nullptr);
  EXPECT_EQ(*first.get(), 4);
}

TEST(Combinators, WaitAllAndFirstOf) {
  TestLoop loop;
  auto all = waitAll(std::vector<Future<int>>{answerAfter(Duration::seconds(2), 1), answerAfter(Duration::seconds(1), 2)});
  auto first = firstOf(std::vector<Future<int>>{answerAfter(Duration::seconds(2), 1), answerAfter(Duration::seconds(1), 2)});
  auto failed = waitAll(std::vector<Future<int>>{failing(), answerAfter(Duration::seconds(3), 3)});
  loop.advance(Duration::seconds(1));
  EXPECT_EQ(first.get(), 2);
  EXPECT_FALSE(all.isDone());
  loop.advance(Duration::seconds(1));
  // The second future finished first, at 1 s, yet the results stand in the order of the input
  // list.
  EXPECT_EQ(all.get(), (std::vector<int>{1, 2}));
  EXPECT_FALSE(failed.isDone());  // waits for every future before it reports the first error
  loop.advance(Duration::seconds(1));
  EXPECT_THROW(failed.get(), std::runtime_error);
}

TEST(Combinators, SingleFlightSharesOnePendingResult) {
  TestLoop loop;
  int starts = 0;
  SingleFlight<int> flight;
  auto start = [&] {
    ++starts;
    // The value is the number of the start that produced it, so a and b both giving 1 proves that
    // the second run() joined the first. c comes after that result is in, so it starts anew and
    // gives 2.
    return answerAfter(Duration::seconds(1), starts);
  };
  auto a = flight.run(start);
  auto b = flight.run(start);
  loop.advance(Duration::seconds(1));
  EXPECT_EQ(a.get(), 1);
  EXPECT_EQ(b.get(), 1);
  auto c = flight.run(start);
  loop.advance(Duration::seconds(1));
  EXPECT_EQ(c.get(), 2);
}

TEST(AsyncLock, HoldersTakeTurnsAcrossAwaits) {
  TestLoop loop;
  AsyncLock lock;
  Log log;
  // name is taken by value so that it is kept in the frame and still valid after the waits.
  auto critical = [&](std::string name, Duration d) -> Future<void> {
    auto guard = co_await lock.acquire();
    log.push_back(name + " in");
    co_await delay(d);
    log.push_back(name + " out");
  };
  auto a = critical("a", Duration::seconds(2));
  auto b = critical("b", Duration::seconds(1));
  auto c = lock.run([&]() -> Future<int> {
    log.push_back("c in");
    co_return 3;
  });
  loop.advance(Duration::seconds(10));
  // a holds the lock from 0 to 2 s, b from 2 to 3 s, then c runs. Each guard lives in its
  // coroutine's frame, so the lock passes on only after the "out" line is logged.
  EXPECT_EQ(log, (Log{"a in", "a out", "b in", "b out", "c in"}));
  EXPECT_EQ(c.get(), 3);
  EXPECT_FALSE(lock.isLocked());
}

TEST(AsyncLock, AnAbandonedWaiterDoesNotBlockTheQueue) {
  TestLoop loop;
  AsyncLock lock;
  auto first = lock.acquire();
  { auto abandoned = lock.acquire(); }
  auto third = lock.acquire();
  loop.runUntilIdle();
  ASSERT_TRUE(first.isDone());
  // The guard sits inside first's result, so the lock stays taken for as long as that future is
  // kept, even though nobody has read it.
  EXPECT_FALSE(third.isDone());
  first = Future<AsyncLock::Guard>();  // releases the guard it held
  loop.runUntilIdle();
  EXPECT_TRUE(third.isDone());
}

TEST(AsyncLock, TimedAcquireGivesUpAndLeavesTheQueue) {
  TestLoop loop;
  AsyncLock lock;
  auto holder = lock.acquire();
  auto timed = lock.acquire(Duration::seconds(1));
  // The queue behind the holder is timed, patient, after. When timed gives up at 1 s, the release
  // must skip it and reach patient, whose minute has not run out.
  auto patient = lock.acquire(Duration::minutes(1));
  auto after = lock.acquire();
  loop.advance(Duration::seconds(1));
  EXPECT_THROW(timed.get(), TimeoutError);
  EXPECT_FALSE(patient.isDone());
  holder = Future<AsyncLock::Guard>();  // released: the next waiter still in the queue gets it
  loop.runUntilIdle();
  ASSERT_TRUE(patient.isDone());
  EXPECT_TRUE(patient.get().ownsLock());
  EXPECT_EQ(loop.pendingTimers(), 0u);  // its timer went with the grant
  patient = Future<AsyncLock::Guard>();
  loop.runUntilIdle();
  EXPECT_TRUE(after.isDone());
  // A timed acquire through the combinators: the guard is a move-only result.
  after = Future<AsyncLock::Guard>();
  auto viaCombinator = withTimeout(lock.acquire(), Duration::seconds(1));
  loop.runUntilIdle();
  EXPECT_TRUE(viaCombinator.get().ownsLock());
}

// A transaction and the savepoints inside it, as the database layer writes them.
class LockNesting : public testing::Test {
 protected:
  // body is taken by value: the coroutines it makes read their captures from the closure inside
  // it, which must live in this frame until they finish.
  Future<std::string> transaction(std::function<Future<void>(AsyncLock::Token)> body) {
    auto guard = co_await lock.acquire(Duration::seconds(5));
    log.push_back("begin");
    co_await body(guard.token());
    log.push_back("commit");
    co_return "done";
  }
  Future<void> savepoint(AsyncLock::Token outer, std::function<Future<void>(AsyncLock::Token)> body) {
    // nest() is not awaited: the lock is already held further out, and the token proves it. Depth
    // counts from 1 for the first block inside the transaction.
    auto guard = lock.nest(outer);
    log.push_back("savepoint " + std::to_string(guard.depth()));
    co_await body(guard.token());
    log.push_back("release " + std::to_string(guard.depth()));
  }
  // Declared first, so the loop exists before the lock and ends after the lock and the log.
  TestLoop loop;
  AsyncLock lock;
  Log log;
};

TEST_F(LockNesting, ANestedBlockPresentsTheTokenAndRunsOnTheHeldLock) {
  auto other = transaction([&](AsyncLock::Token) -> Future<void> {
    log.push_back("other");
    co_return;
  });
  auto f = transaction([&](AsyncLock::Token t) -> Future<void> {
    co_await delay(Duration::seconds(1));
    co_await savepoint(t, [&](AsyncLock::Token inner) -> Future<void> {
      co_await delay(Duration::seconds(1));
      co_await savepoint(inner, [&](AsyncLock::Token) -> Future<void> { co_return; });
    });
  });
  loop.advance(Duration::seconds(3));
  EXPECT_EQ(f.get(), "done");
  // The first transaction takes the lock at once, so the second logs its "begin" only after that
  // "commit". Its savepoints open at 1 s and 2 s and close innermost first.
  EXPECT_EQ(log, (Log{"begin", "other", "commit", "begin", "savepoint 1", "savepoint 2", "release 2", "release 1",
                      "commit"}));
  EXPECT_FALSE(lock.isLocked());
}

TEST_F(LockNesting, AnAcquireThatWouldWaitOnItsOwnHolderFailsAtOnce) {
  auto reacquire = [&]() -> Future<void> { auto inner = co_await lock.acquire(); };
  // Waits before acquiring, so the holder must still be recognised after the coroutine has been
  // suspended and resumed by the loop.
  auto afterAWait = [&]() -> Future<void> {
    co_await delay(Duration::milliseconds(1));
    auto inner = co_await lock.acquire(Duration::seconds(1));
  };
  struct Case {
    const char* name;
    std::function<Future<void>(AsyncLock::Token)> body;
  };
  std::vector<Case> cases = {
      {"the holder itself", [&](AsyncLock::Token) -> Future<void> { auto inner = co_await lock.acquire(); }},
      {"a coroutine it calls", [&](AsyncLock::Token) -> Future<void> { co_await reacquire(); }},
      {"a coroutine it awaits, after its own wait", [&](AsyncLock::Token) -> Future<void> { co_await afterAWait(); }},
      {"two levels down", [&](AsyncLock::Token t) -> Future<void> {
         co_await savepoint(t, [&](AsyncLock::Token) -> Future<void> { co_await afterAWait(); });
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto f = transaction([&](AsyncLock::Token t) -> Future<void> {
      // The error is caught inside the body, so the transaction itself still commits and ends with
      // "done".
      try {
        co_await c.body(t);
      } catch (const core::StateError& e) {
        error = e.what();
      }
    });
    loop.runUntilIdle();
    // One millisecond lets the delayed cases reach their acquire, yet is far short of its 1 s
    // limit: a finished transaction shows that the refusal came at once and not by timeout.
    loop.advance(Duration::milliseconds(1));
    EXPECT_EQ(f.get(), "done");
    EXPECT_EQ(error, "AsyncLock acquired by its own holder: present the holder's token to nest()");
    EXPECT_FALSE(lock.isLocked());
  }
}

TEST_F(LockNesting, OthersStillWaitAndTokensAreChecked) {
  // Work the holder does not run or await waits its turn as before.
  std::unique_ptr<AsyncLock::Guard> held;
  AsyncLock::Token stale;
  auto f = transaction([&](AsyncLock::Token t) -> Future<void> {
    stale = t;
    co_await delay(Duration::seconds(1));
  });
  // Asks for the lock at 500 ms, while the transaction holds it until 1 s. The holder does not
  // await this coroutine, so it queues and is not refused.
  auto bystander = [&]() -> Future<void> {
    co_await delay(Duration::milliseconds(500));
    auto g = co_await lock.acquire();
    log.push_back("bystander");
  };
  auto b = bystander();
  loop.advance(Duration::seconds(2));
  EXPECT_TRUE(b.isDone());
  EXPECT_NO_THROW(b.get());
  EXPECT_EQ(log, (Log{"begin", "commit", "bystander"}));
  // A token whose holding ended, or of another lock, nests nothing.
  EXPECT_THROW(lock.nest(stale), core::StateError);
  AsyncLock other;
  auto otherGuard = other.acquire();
  // Lets the acquire complete, so that get() below has a guard to take the token from.
  loop.runUntilIdle();
  EXPECT_THROW(lock.nest(otherGuard.get().token()), core::StateError);
  // Nested blocks of one holder run one inside the other, never side by side.
  auto g = lock.acquire();
  loop.runUntilIdle();
  auto token = g.get().token();
  auto first = lock.nest(token);
  EXPECT_THROW(lock.nest(token), core::StateError);
  // The outer token is refused while first is open, but first's own token may nest one deeper.
  // Once both are released, innermost first, the outer token works again at depth 1.
  auto second = lock.nest(first.token());
  EXPECT_EQ(second.depth(), 2);
  second.release();
  first.release();
  auto again = lock.nest(token);
  EXPECT_EQ(again.depth(), 1);
}

}  // namespace
}  // namespace runtime
