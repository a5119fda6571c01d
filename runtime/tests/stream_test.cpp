/*
 * Checks how stream controllers, subscriptions and derived streams deliver events. An event passed
 * to add() is queued and reaches listeners when the loop runs, so tests add first, then call
 * runUntilIdle or advance, then compare what arrived. That gap is also where cancellation is
 * tested: an event already queued must not reach a subscription cancelled meanwhile. A
 * single-subscription controller buffers for its one listener, while a broadcast one drops events
 * that nobody is there to hear.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/loop.h"
#include "runtime/stream.h"

namespace runtime {
namespace {

TEST(Stream, SingleSubscriptionBuffersUntilListened) {
  TestLoop loop;
  StreamController<int> c;
  c.add(1);
  c.add(2);
  std::vector<int> got;
  bool done = false;
  // The empty second argument leaves out the error handler; the third is called once the stream
  // has closed and the events before it were delivered.
  auto sub = c.stream().listen([&](const int& v) { got.push_back(v); }, {}, [&] { done = true; });
  c.add(3);
  c.close();
  EXPECT_TRUE(got.empty());  // delivered as microtasks, not inside add()
  loop.runUntilIdle();
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(done);
  // The one allowed listen is used up, so a second is refused even though the stream has already
  // finished.
  EXPECT_THROW((void)c.stream().listen([](const int&) {}), core::StateError);
  EXPECT_THROW(c.add(4), core::StateError);
}

TEST(Stream, BroadcastDeliversToListenersPresentAndCancelStopsQueuedEvents) {
  TestLoop loop;
  int listens = 0, cancels = 0;
  auto c = StreamController<std::string>::broadcastController([&] { ++listens; }, [&] { ++cancels; });
  c.add("nobody hears this");
  std::vector<std::string> a, b;
  auto subA = c.stream().listen([&](const std::string& v) { a.push_back(v); });
  auto subB = c.stream().listen([&](const std::string& v) { b.push_back(v); });
  c.add("one");
  subB.cancel();  // "one" is queued for B but must not arrive
  loop.runUntilIdle();
  c.add("two");
  // "two" is already queued for A at this point, so A ends with "one" alone.
  subA.cancel();
  loop.runUntilIdle();
  EXPECT_EQ(a, (std::vector<std::string>{"one"}));
  EXPECT_TRUE(b.empty());
  // The callbacks follow the first listener arriving and the last one leaving, not each
  // subscription: two listens and two cancels count once each.
  EXPECT_EQ(listens, 1);
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(c.hasListener());
}

TEST(Stream, HandlerErrorsAndUnhandledStreamErrorsGoToTheLoop) {
  TestLoop loop;
  std::vector<std::string> errors;
  loop.setErrorHandler([&](std::exception_ptr e, const std::string&) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      errors.push_back(ex.what());
    }
  });
  StreamController<int> c;
  std::vector<int> got;
  // No error handler is given, so the stream's own error goes to the loop's handler, as does the
  // exception thrown for 2. Neither ends the subscription, and 3 still arrives.
  auto sub = c.stream().listen([&](const int& v) {
    if (v == 2) throw std::runtime_error("bad two");
    got.push_back(v);
  });
  c.add(1);
  c.add(2);
  c.addError(std::make_exception_ptr(std::runtime_error("stream error")));
  c.add(3);
  loop.runUntilIdle();
  EXPECT_EQ(got, (std::vector<int>{1, 3}));
  EXPECT_EQ(errors, (std::vector<std::string>{"bad two", "stream error"}));
}

TEST(Stream, FirstTakesOneEventOrFails) {
  TestLoop loop;
  auto c = StreamController<int>::broadcastController();
  // Has to be called before add(), because a broadcast stream keeps nothing for later listeners.
  // The future takes 9 and ignores 10.
  auto f = c.stream().first();
  c.add(9);
  c.add(10);
  loop.runUntilIdle();
  EXPECT_EQ(f.get(), 9);
  // Closing without a further event leaves nothing to complete the future with, so it fails with
  // StateError instead of staying pending.
  auto empty = c.stream().first();
  c.close();
  loop.runUntilIdle();
  EXPECT_THROW(empty.get(), core::StateError);
}

TEST(Stream, TheSubscriptionHandleOwnsTheSubscription) {
  TestLoop loop;
  auto c = StreamController<int>::broadcastController();
  std::vector<std::string> got;
  { auto dropped = c.stream().listen([&](const int& v) { got.push_back("dropped " + std::to_string(v)); }); }
  auto replaced = c.stream().listen([&](const int& v) { got.push_back("replaced " + std::to_string(v)); });
  // The old subscription is cancelled by the assignment, before any event is added, so "replaced"
  // hears nothing.
  replaced = c.stream().listen([&](const int& v) { got.push_back("kept " + std::to_string(v)); });
  c.stream().listen([&](const int& v) { got.push_back("detached " + std::to_string(v)); }).detach();
  c.add(1);
  { auto queued = c.stream().listen([&](const int& v) { got.push_back("queued " + std::to_string(v)); }); c.add(2); }
  loop.runUntilIdle();
  // "queued" was subscribed when 2 was added, but its handle died at the closing brace before the
  // loop ran, so its event is discarded. Events arrive in the order added, and for each one
  // listeners run in the order they subscribed.
  EXPECT_EQ(got, (std::vector<std::string>{"kept 1", "detached 1", "kept 2", "detached 2"}));
  c.close();  // the detached one ends with the stream
  loop.runUntilIdle();
}

TEST(Stream, AControllerKeptPastItsLoop) {
  std::optional<StreamController<int>> kept;
  StreamSubscription<int> sub;
  {
    TestLoop first;
    // The argument makes the controller broadcast, so the later listen is refused because the loop
    // has ended and not because a single subscription was taken.
    kept.emplace(true);
    sub = kept->stream().listen([](const int&) {});
  }
  // A new current loop does not revive the controller, which stays tied to the first one. Adding
  // and listening throw, while cancel and close still work so that owners can clean up.
  TestLoop second;
  EXPECT_THROW(kept->add(1), core::StateError);
  EXPECT_THROW((void)kept->stream().listen([](const int&) {}), core::StateError);
  sub.cancel();
  kept->close();
  EXPECT_TRUE(kept->isClosed());
}

// Derived streams, fed through a broadcast or a single-subscription source.
TEST(Stream, MapWhereDistinct) {
  for (bool broadcast : {true, false}) {
    SCOPED_TRACE(broadcast ? "broadcast" : "single");
    TestLoop loop;
    int listens = 0, cancels = 0;
    StreamController<int> c(broadcast, [&] { ++listens; }, [&] { ++cancels; });
    // The order of the stages matters: where removes -4 before distinct sees it, so 1, 1, -4, 1
    // yields one event. With distinct first, -4 would separate the ones and two would pass.
    auto derived = c.stream()
                       .where([](const int& v) { return v >= 0; })
                       .distinct()
                       .map([](const int& v) {
                         // A throw in the mapping becomes an error event for the listener, and
                         // later values keep flowing.
                         if (v == 13) throw std::runtime_error("unlucky");
                         return std::string(static_cast<size_t>(v), '*');
                       });
    EXPECT_EQ(derived.isBroadcast(), broadcast);
    EXPECT_EQ(listens, 0);  // nothing listens upstream before a listener comes
    std::vector<std::string> got;
    bool done = false;
    auto sub = derived.listen([&](const std::string& v) { got.push_back(v); },
                              [&](std::exception_ptr e) {
                                try {
                                  std::rethrow_exception(e);
                                } catch (const std::exception& ex) {
                                  got.push_back(std::string("error: ") + ex.what());
                                }
                              },
                              [&] { done = true; });
    EXPECT_EQ(listens, 1);
    for (int v : {1, 1, -4, 1, 2, 2, 13, 3}) c.add(v);
    c.addError(std::make_exception_ptr(std::runtime_error("sensor lost")));
    c.add(3);
    loop.runUntilIdle();
    // The repeated 1 and 2 are dropped, 13 turns into an error and 3 gives three stars. The last 3
    // adds nothing, since distinct still remembers the 3 from before the stream error.
    EXPECT_EQ(got, (std::vector<std::string>{"*", "**", "error: unlucky", "***", "error: sensor lost"}));
    if (broadcast) {
      sub.cancel();
      EXPECT_EQ(cancels, 1);  // the last listener going cancels upstream
      EXPECT_FALSE(c.hasListener());
    } else {
      c.close();
      loop.runUntilIdle();
      EXPECT_TRUE(done);
    }
  }
}

TEST(Stream, DebounceAndThrottleRunOnTheLoopsClock) {
  TestLoop loop;
  auto c = StreamController<int>::broadcastController();
  std::vector<std::string> got;
  // Returns a handler that outlives this call, so what is captured by copy, while got and loop are
  // locals of the test and are captured by reference.
  auto stamp = [&](const char* what) {
    return [&got, &loop, what](const int& v) {
      got.push_back(std::string(what) + " " + std::to_string(v) + " @" + std::to_string(loop.elapsed().inMilliseconds()));
    };
  };
  auto debounced = c.stream().debounce(core::Duration::milliseconds(300)).listen(stamp("debounce"));
  auto throttled = c.stream().throttle(core::Duration::milliseconds(300)).listen(stamp("throttle"));
  // Events at 0, 100, 200 ms, then quiet, then 1000 ms.
  c.add(1);
  loop.advance(core::Duration::milliseconds(100));
  c.add(2);
  loop.advance(core::Duration::milliseconds(100));
  c.add(3);
  loop.advance(core::Duration::milliseconds(800));
  c.add(4);
  loop.advance(core::Duration::milliseconds(1000));
  // Throttle sends 1 at once, holds the latest value and sends 3 when its 300 ms window ends.
  // Debounce waits for 300 ms of quiet, so 3 added at 200 goes out at 500. After the pause, 4
  // passes throttle immediately at 1000 and debounce at 1300.
  EXPECT_EQ(got, (std::vector<std::string>{"throttle 1 @0", "throttle 3 @300", "debounce 3 @500", "throttle 4 @1000",
                                           "debounce 4 @1300"}));
  // The end sends what is held; a cancelled one leaves no timer behind.
  got.clear();
  c.add(5);
  c.add(6);
  // Cancelled before the loop runs, so throttle never delivers 5, which it would otherwise send at
  // once.
  throttled.cancel();
  c.close();
  loop.runUntilIdle();
  // 6 replaces 5 as the held value, and closing sends it at 2000 without waiting until 2300.
  EXPECT_EQ(got, (std::vector<std::string>{"debounce 6 @2000"}));
  EXPECT_EQ(loop.pendingTimers(), 0u);
}

}  // namespace
}  // namespace runtime
