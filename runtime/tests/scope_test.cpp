#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "runtime/future_utils.h"
#include "runtime/lifetime.h"
#include "runtime/loop.h"
#include "runtime/scope.h"
#include "runtime/stream.h"
#include "runtime/timer.h"

namespace runtime {
namespace {

using core::Duration;
using Log = std::vector<std::string>;

// A manager in miniature: a timer, a subscription and a coroutine that resumes after a wait,
// all tied to its lifetime through its scope.
class Clock : public ChangeNotifier {
 public:
  Clock(Stream<int> ticks, Future<int> answer, Log& log) : log_(log) {
    scope().add(Timer::periodic(Duration::seconds(1), [this](Timer&) { log_.push_back("timer"); }));
    scope().add(ticks.listen([this](const int& v) { log_.push_back("tick " + std::to_string(v)); }));
    unawaited(waitForAnswer(answer));
    scope().onComplete(answer, [this](const Future<int>&) { log_.push_back("onComplete"); });
  }

 private:
  Future<void> waitForAnswer(Future<int> answer) {
    Probe probe{log_};
    int v = co_await scope().bind(answer);
    log_.push_back("answer " + std::to_string(v));
  }
  struct Probe {
    Log& log;
    ~Probe() { log.push_back("frame freed"); }
  };
  Log& log_;
};

TEST(Scope, WorkTiedToAnOwnerEndsWithIt) {
  for (bool disposeFirst : {false, true}) {
    SCOPED_TRACE(disposeFirst ? "disposed" : "destroyed");
    TestLoop loop;
    Log log;
    auto ticks = StreamController<int>::broadcastController();
    Completer<int> answer;
    auto clock = std::make_unique<Clock>(ticks.stream(), answer.future(), log);
    ticks.add(1);
    loop.advance(Duration::seconds(1));
    EXPECT_EQ(log, (Log{"tick 1", "timer"}));
    log.clear();
    if (disposeFirst) clock->dispose();
    clock.reset();
    EXPECT_EQ(log, (Log{"frame freed"}));  // destroyed, not resumed
    EXPECT_FALSE(ticks.hasListener());
    ticks.add(2);
    answer.complete(42);
    loop.advance(Duration::seconds(5));
    EXPECT_EQ(log, (Log{"frame freed"}));
    EXPECT_EQ(loop.pendingTimers(), 0u);
  }
}

TEST(Scope, BoundWorkResumesWhileTheScopeLives) {
  TestLoop loop;
  Scope scope;
  Log log;
  auto worker = [&](Future<int> f) -> Future<void> {
    log.push_back("got " + std::to_string(co_await scope.bind(std::move(f))));
  };
  Completer<int> c;
  auto w = worker(c.future());
  c.complete(5);
  loop.runUntilIdle();
  EXPECT_TRUE(w.isDone());
  EXPECT_EQ(log, (Log{"got 5"}));
  // Work handed to an ended scope ends at once; a coroutine bound to it never resumes.
  scope.end();
  bool fired = false;
  scope.add(Timer::run(Duration(), [&] { fired = true; }));
  auto late = worker(Future<int>::value(1));
  loop.advance(Duration::seconds(1));
  EXPECT_FALSE(fired);
  EXPECT_THROW(late.get(), BrokenPromise);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(scope.token().expired());
}

// A notifier whose coroutines use it after a wait with no check: its own, a const one, one of
// its own that also reads another notifier, and a free one that reads it. Each is bound by its
// arguments (the object first for a member) to every notifier among them.
class Counter : public ChangeNotifier {
 public:
  Future<int> add(Future<int> answer) {
    total_ += co_await answer;
    co_return total_;
  }
  Future<int> peek(Future<int> answer) const {
    int v = co_await answer;
    co_return v + total_;
  }
  Future<int> addFrom(const Counter& other, Future<int> answer) {
    int v = co_await scope().bind(answer);  // this scope lives; `other`'s binds it too
    total_ += v + other.total_;
    co_return total_;
  }
  int total_ = 1;
};

Future<int> readAfter(Future<int> answer, const Counter& counter) {
  int v = co_await answer;
  co_return v + counter.total_;
}

TEST(Scope, ANotifiersCoroutinesEndWithItsScope) {
  struct Case {
    const char* name;
    std::function<Future<int>(Counter& a, Counter& b, Future<int>)> start;
    bool endsA;  // else b, the other notifier the coroutine reads
    int whileAlive;
  };
  auto addFrom = [](Counter& a, Counter& b, Future<int> f) { return a.addFrom(b, f); };
  const Case cases[] = {
      {"a member", [](Counter& a, Counter&, Future<int> f) { return a.add(f); }, true, 6},
      {"a const member", [](Counter& a, Counter&, Future<int> f) { return a.peek(f); }, true, 6},
      {"a member, its object ends", addFrom, true, 7},
      {"a member, its argument ends", addFrom, false, 7},
      {"a free coroutine", [](Counter& a, Counter&, Future<int> f) { return readAfter(f, a); }, true, 6},
  };
  for (const Case& c : cases) {
    for (bool disposeFirst : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (disposeFirst ? ", disposed" : ", destroyed"));
      TestLoop loop;
      auto a = std::make_unique<Counter>(), b = std::make_unique<Counter>();
      {
        Completer<int> answer;
        auto f = c.start(*a, *b, answer.future());
        answer.complete(5);
        loop.runUntilIdle();
        EXPECT_EQ(f.get(), c.whileAlive);
      }
      a->total_ = b->total_ = 1;
      Completer<int> answer;
      auto f = c.start(*a, *b, answer.future());
      std::unique_ptr<Counter>& ending = c.endsA ? a : b;
      if (disposeFirst) {
        ending->dispose();
      } else {
        ending.reset();
      }
      answer.complete(5);  // resuming now would use a disposed or a freed notifier
      loop.runUntilIdle();
      EXPECT_THROW(f.get(), BrokenPromise);
    }
  }
}

// A token lives as long as its owner, or until the owner ends it; renew() starts over; a copied
// owner is another owner, with a token of its own.
TEST(Lifetime, ATokenExpiresWithItsOwnerOrAtEnd) {
  std::weak_ptr<void> gone;
  {
    Lifetime owner;
    gone = owner.token();
    EXPECT_FALSE(gone.expired());
  }
  EXPECT_TRUE(gone.expired());

  Lifetime owner;
  auto first = owner.token();
  Lifetime copy = owner;
  auto copied = copy.token();
  owner.end();
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(owner.token().expired());  // ended: tokens given after end() are expired too
  EXPECT_FALSE(copied.expired());
  owner.renew();
  EXPECT_TRUE(first.expired());
  auto second = owner.token();
  EXPECT_FALSE(second.expired());
  owner.renew();
  EXPECT_TRUE(second.expired());
  EXPECT_FALSE(owner.token().expired());
  copy = owner;  // assigning keeps the copy's own token
  EXPECT_FALSE(copied.expired());
}

}  // namespace
}  // namespace runtime
