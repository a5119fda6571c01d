#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "runtime/future_utils.h"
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

}  // namespace
}  // namespace runtime
