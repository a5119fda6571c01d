/*
 * Drives the wrapper with hand-made replay facilities: the test fires change notifications itself,
 * moves the clock in steps and records what is captured and sent.
 */
#include "tessarin/widgets/analytics_lifecycle_wrapper.h"

#include <gtest/gtest.h>

#include "ui/testing/widget_tester.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

TEST(AnalyticsLifecycleWrapper, OneSnapshotPerDelayAndNoneInTheBackground) {
  ui::WidgetTester t;
  auto f = std::make_shared<SessionReplayFacilities>();
  f->enabled = true;
  std::function<void()> change;
  bool stopped = false;
  // Keeps the wrapper's listener so the test can call it at will; the returned function is the
  // unsubscriber, expected to run once the wrapper leaves the tree.
  f->watchChanges = [&](std::function<void()> onChange) {
    change = std::move(onChange);
    return std::function<void()>([&] { stopped = true; });
  };
  int captures = 0;
  std::vector<std::string> sent;
  f->capture = [&] {
    ++captures;
    // Only the first capture asks for a meta event, so "meta 393x852" has to come before "full 1".
    return runtime::Future<std::optional<ReplayCapture>>::value(
        ReplayCapture{.image = "png", .id = captures, .position = {}, .width = 393, .height = 852,
                      .needsMetaEvent = captures == 1});
  };
  f->sendMetaEvent = [&](double w, double h) { sent.push_back("meta " + std::to_string(int(w)) + "x" + std::to_string(int(h))); };
  f->sendFullSnapshot = [&](const ReplayCapture& c) { sent.push_back("full " + std::to_string(c.id)); };
  t.pumpWidget(AnalyticsLifecycleWrapper(f, ui::Text("app")));
  ASSERT_TRUE(change);
  // A change every 100 ms for 2.5 s: one snapshot a second.
  for (int i = 0; i < 25; ++i) {
    change();
    t.pump(core::Duration::milliseconds(100));
  }
  EXPECT_EQ(captures, 3);
  EXPECT_EQ(sent.front(), "meta 393x852");
  EXPECT_EQ(sent[1], "full 1");
  // In the background nothing is taken.
  t.setAppLifecycleState(ui::AppLifecycleState::paused);
  // Two seconds outlast the one-second spacing, so a snapshot still pending would show in the
  // count.
  t.pump(core::Duration::seconds(2));
  change();
  t.pump();
  EXPECT_EQ(captures, 3);
  t.pumpWidget(ui::Text("gone"));
  EXPECT_TRUE(stopped);
  // Replay off: nothing is watched.
  change = nullptr;
  // The listener was cleared just before, so it stays empty unless watchChanges is called again.
  f->enabled = false;
  t.pumpWidget(AnalyticsLifecycleWrapper(f, ui::Text("app")));
  EXPECT_FALSE(change);
}

}  // namespace
}  // namespace tessarin
