/*
 * Checks traffic over named channels in both directions: app calls answered by a fake host, host
 * calls answered by an app handler, and event streams from host to listeners. The two sides meet
 * in the one ChannelRegistry by channel name, so a fake and its channel must use the same string.
 * Calls and events are delivered when the loop runs, so tests start them, run the loop and only
 * then read futures and collected values.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/testing/fake_host.h"
#include "runtime/loop.h"

namespace platform {
namespace {

using core::Json;

class Channels : public ::testing::Test {
 protected:
  // The registry is a single instance that outlives a test; without the reset, handlers left here
  // would answer in the next one. TearDown runs before the loop member is destroyed.
  void TearDown() override { ChannelRegistry::instance().reset(); }
  runtime::TestLoop loop;
};

TEST_F(Channels, HostAnswersAsAMessageAndRecordsTheCall) {
  testing::FakeHostChannel host("com.zandrel.zandrel/measurement_system");
  host.answer("readMeasurementSystem", "metric");
  MethodChannel channel("com.zandrel.zandrel/measurement_system");
  auto reply = channel.invokeMethod("readMeasurementSystem", Json{{"unit", "length"}});
  EXPECT_TRUE(host.calls().empty());  // not inside the call
  loop.runUntilIdle();
  EXPECT_EQ(reply.get(), Json("metric"));
  ASSERT_EQ(host.calls().size(), 1u);
  EXPECT_EQ(host.calls()[0].method, "readMeasurementSystem");
  EXPECT_EQ(host.calls()[0].arguments, (Json{{"unit", "length"}}));
}

// The two failures callers tell apart: nothing answers, or the host answers with an error.
TEST_F(Channels, MissingHandlerAndThrowingHandlerGiveTheTwoDistinctFailures) {
  testing::FakeHostChannel host("com.zandrel.zandrel/system_gestures");
  host.fail("setExclusion", "BAD_RECT", "rect out of bounds", Json{{"x", -1}});
  host.handle("crash", [](const MethodCall&) -> runtime::Future<Json> { throw std::runtime_error("boom"); });
  MethodChannel channel("com.zandrel.zandrel/system_gestures");
  // The host is there but has no answer for this name, which counts as not implemented, the same
  // as having no host.
  auto noMethod = channel.invokeMethod("unknownMethod");
  auto platformError = channel.invokeMethod("setExclusion");
  auto thrown = channel.invokeMethod("crash");
  // One run settles all three calls, and each future keeps its own outcome for the checks below.
  loop.runUntilIdle();

  try {
    noMethod.get();
    // Reached only if get() returns normally. An exception of another type passes the catch and
    // fails the test as well.
    ADD_FAILURE() << "expected MissingPluginException";
  } catch (const MissingPluginException& e) {
    EXPECT_EQ(e.message(),
              "No implementation found for method unknownMethod on channel com.zandrel.zandrel/system_gestures");
  }
  try {
    platformError.get();
    ADD_FAILURE() << "expected PlatformException";
  } catch (const PlatformException& e) {
    EXPECT_EQ(e.code(), "BAD_RECT");
    EXPECT_EQ(e.message(), "rect out of bounds");
    EXPECT_EQ(e.details(), (Json{{"x", -1}}));
  }
  // A handler that throws something else still answers as a platform error.
  try {
    thrown.get();
    ADD_FAILURE() << "expected PlatformException";
  } catch (const PlatformException& e) {
    EXPECT_EQ(e.code(), "error");
    EXPECT_EQ(e.message(), "boom");
  }
}

TEST_F(Channels, CallWithNoHostAtAllIsNotImplemented) {
  // The channel is a temporary, gone at the end of this statement; the future still gets its
  // answer from the loop.
  auto f = MethodChannel("com.zandrel.zandrel/navigation_layout").invokeMethod("getNavigationLayout");
  loop.runUntilIdle();
  EXPECT_THROW(f.get(), MissingPluginException);
}

TEST_F(Channels, HostCallsTheAppsHandler) {
  MethodChannel channel("com.zandrel.zandrel/navigation_layout");
  std::vector<Json> reports;
  channel.setMethodCallHandler(syncHandler([&](const MethodCall& call) -> Json {
    // Throwing this from the handler is how the app declines a method; the host's future then
    // fails with the same type as for a channel without a handler.
    if (call.method() != "navigationLayoutChanged") throw MissingPluginException(call.method(), "nav");
    reports.push_back(call.arguments());
    // Becomes the JSON null that the host's future is checked for below.
    return nullptr;
  }));
  auto& registry = ChannelRegistry::instance();
  auto ok = registry.invokeOnApp(channel.name(), "navigationLayoutChanged", Json{{"edge", "left"}});
  auto other = registry.invokeOnApp(channel.name(), "somethingElse");
  auto nobody = registry.invokeOnApp("com.zandrel.unknown", "x");
  loop.runUntilIdle();
  EXPECT_TRUE(ok.get().is_null());
  EXPECT_THROW(other.get(), MissingPluginException);
  EXPECT_THROW(nobody.get(), MissingPluginException);
  // Of the three calls only the first reached the push: the second was declined before it, and the
  // third went to another channel.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["edge"], "left");

  // A null handler unregisters the channel rather than installing an empty one.
  channel.setMethodCallHandler(nullptr);
  EXPECT_FALSE(registry.hasAppHandler(channel.name()));
}

TEST_F(Channels, EventStreamStartsWithFirstListenerAndStopsWithTheLast) {
  testing::FakeHostEvents host("foldable/events");
  EventChannel channel("foldable/events");
  auto stream = channel.receiveBroadcastStream(Json{{"rate", 10}});
  // Asking for the stream does not start the host; listening does.
  EXPECT_EQ(host.listenCount(), 0);

  std::vector<Json> a, b;
  auto subA = stream.listen([&](const Json& e) { a.push_back(e); });
  // A second request for the same channel joins the running stream. The host is not started again,
  // and its arguments stay those of the first request, {"rate": 10}, though this one gives none.
  auto subB = channel.receiveBroadcastStream().listen([&](const Json& e) { b.push_back(e); });
  EXPECT_EQ(host.listenCount(), 1);
  EXPECT_EQ(host.lastArguments(), (Json{{"rate", 10}}));
  host.emit(Json{{"angle", 90.5}});
  // Delivers the event while both listeners are still subscribed; the cancels come after it.
  loop.runUntilIdle();
  subA.cancel();
  // One listener is left, so the host keeps going until subB is cancelled too.
  EXPECT_EQ(host.cancelCount(), 0);
  subB.cancel();
  EXPECT_EQ(host.cancelCount(), 1);
  EXPECT_FALSE(host.isListening());
  host.emit(Json{{"angle", 1}});  // nobody listens: dropped
  loop.runUntilIdle();
  EXPECT_EQ(a, (std::vector<Json>{Json{{"angle", 90.5}}}));
  EXPECT_EQ(b, (std::vector<Json>{Json{{"angle", 90.5}}}));
}

TEST_F(Channels, EventErrorsEndOfStreamAndMissingHandler) {
  std::vector<std::string> errors;
  bool done = false;
  {
    // The host lives only in this block, so the second half of the test finds no stream handler
    // under the same name. The flags the callbacks write to are declared outside it.
    testing::FakeHostEvents host("foldable/events");
    auto sub = EventChannel("foldable/events")
                   .receiveBroadcastStream()
                   .listen([](const Json&) {},
                           [&](std::exception_ptr e) {
                             try {
                               std::rethrow_exception(e);
                             } catch (const PlatformException& pe) {
                               errors.push_back(pe.code());
                             }
                           },
                           [&] { done = true; });
    host.fail("HINGE_UNAVAILABLE", "no sensor");
    // Sent after the error: an error does not close the stream, so the listener gets both the code
    // and the end.
    host.end();
    loop.runUntilIdle();
  }
  EXPECT_EQ(errors, std::vector<std::string>{"HINGE_UNAVAILABLE"});
  EXPECT_TRUE(done);

  // After the end a new stream is made; with no stream handler it reports not implemented.
  bool missing = false;
  // With no host, listening does not throw; the failure comes to the error callback once the loop
  // runs.
  auto sub = EventChannel("foldable/events").receiveBroadcastStream().listen([](const Json&) {}, [&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const MissingPluginException&) {
      missing = true;
    }
  });
  loop.runUntilIdle();
  EXPECT_TRUE(missing);
}

// Each picture the host draws runs a loop of its own, often made where the last one was: the
// channel's stream of an ended loop is not handed to the next one.
TEST_F(Channels, EventStreamOfAnEndedLoopIsNotHandedToTheNext) {
  // One host serves both rounds, so only the loop changes between them.
  testing::FakeHostEvents host("foldable/events");
  std::optional<runtime::TestLoop> drawing;
  std::vector<Json> seen;
  for (int picture = 0; picture < 2; ++picture) {
    SCOPED_TRACE(picture);
    drawing.emplace();  // the same storage each time, so the same address
    // Optional so that the subscription can be ended by hand before its loop is destroyed, as the
    // two resets below do in that order.
    std::optional<runtime::StreamSubscription<Json>> sub;
    EXPECT_NO_THROW(sub.emplace(EventChannel("foldable/events").receiveBroadcastStream().listen(
        [&](const Json& e) { seen.push_back(e); })));
    host.emit(Json{{"angle", picture}});
    drawing->runUntilIdle();
    sub.reset();
    drawing.reset();
  }
  // Angle 0 comes from the first loop and angle 1 from the second; a missing 1 would mean the
  // second listener was not connected to the host through its own loop.
  EXPECT_EQ(seen, (std::vector<Json>{Json{{"angle", 0}}, Json{{"angle", 1}}}));
}

}  // namespace
}  // namespace platform
