/*
 * Covers the path of the navigation bar's geometry from the host to the widgets. A JSON message is
 * parsed into a NavigationGeometry, which is resolved against the view's metrics into a rail
 * rectangle and content insets. NavigationLayout keeps the current value: it fetches on start, on
 * resume and on a change of metrics, and also takes pushes from the host. NavigationLayoutScope
 * hands that value to the tree. The last test covers two singleton notifiers for the bottom bar,
 * which stay silent when nothing changes.
 */
#include "tessarin/widgets/navigation_layout.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/bottom_nav_bar_notifiers.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::Json;
using ui::EdgeInsets;
using ui::Rect;
using ui::Size;

ui::MediaQueryData metrics(Size size, EdgeInsets padding = {}) {
  ui::MediaQueryData m;
  m.size = size;
  m.padding = padding;
  return m;
}

// Parsing forgives missing or unknown parts but not a wrong type. An edge it does not know, such
// as "top", becomes bottom, and a message that is no object gives the default geometry. A
// coordinate sent as a string throws.
TEST(NavigationGeometry, FromMessage) {
  auto g = NavigationGeometry::fromMessage(Json::parse(
      R"({"edge": "right", "barRect": {"x": 900, "y": 0, "width": 124, "height": 768}, "viewWidth": 1024, "viewHeight": 768})"));
  EXPECT_EQ(g.edge, NavigationEdge::right);
  EXPECT_EQ(g.barRect, Rect::fromLTWH(900, 0, 124, 768));
  EXPECT_EQ(g.viewSize, Size(1024, 768));
  EXPECT_EQ(NavigationGeometry::fromMessage(Json::parse(R"({"edge": "top"})")).edge, NavigationEdge::bottom);
  EXPECT_EQ(NavigationGeometry::fromMessage(Json::parse("[1]")), NavigationGeometry{});
  // The size needs both width and height. With the height missing it is dropped as a whole, while
  // the rectangle is kept.
  auto half = NavigationGeometry::fromMessage(
      Json::parse(R"({"edge": "left", "barRect": {"x": 0, "y": 0, "width": 80, "height": 700}, "viewWidth": 1024})"));
  EXPECT_FALSE(half.viewSize.has_value());
  EXPECT_TRUE(half.barRect.has_value());
  EXPECT_THROW(NavigationGeometry::fromMessage(Json::parse(R"({"barRect": {"x": 0, "y": "0", "width": 1, "height": 1}})")),
               core::FormatError);
  EXPECT_EQ(toString(NavigationEdge::left), "NavigationEdge.left");
}

// The host's rectangle is used only if the view size sent with it matches the current metrics and
// the rectangle has a width. Otherwise the rail falls back to 80 wide at its edge, which guards
// against a rectangle measured before a rotation.
TEST(NavigationGeometry, Resolve) {
  struct Case {
    const char* name;
    NavigationGeometry geometry;
    ui::MediaQueryData metrics;
    Rect rail;
    EdgeInsets insets;
  };
  Rect host = Rect::fromLTWH(900, 10, 124, 700);
  // The match allows less than half a unit: 1024.4 against 1024 passes, 1024.5 does not, and the
  // fallback then starts at 1024 - 80 = 944. A rectangle from 960 to 1060 is cut at 1024, so the
  // content is inset by 64. A left padding of 100 exceeds 80 and widens the rail to 100, while the
  // top and bottom padding shorten it to 20 through 738.
  const Case cases[] = {
      {"left without rectangle", {NavigationEdge::left, {}, {}}, metrics({1024, 768}), Rect::fromLTRB(0, 0, 80, 768),
       EdgeInsets::only(80, 0, 0, 0)},
      {"right rectangle 0.4 off", {NavigationEdge::right, host, Size(1024.4, 767.6)}, metrics({1024, 768}), host,
       EdgeInsets::only(0, 0, 124, 0)},
      {"right rectangle 0.5 off", {NavigationEdge::right, host, Size(1024.5, 768)}, metrics({1024, 768}),
       Rect::fromLTRB(944, 0, 1024, 768), EdgeInsets::only(0, 0, 80, 0)},
      {"zero width", {NavigationEdge::right, Rect::fromLTWH(1000, 0, 0, 768), Size(1024, 768)}, metrics({1024, 768}),
       Rect::fromLTRB(944, 0, 1024, 768), EdgeInsets::only(0, 0, 80, 0)},
      {"past the edge is clipped", {NavigationEdge::right, Rect::fromLTWH(960, 0, 100, 768), Size(1024, 768)},
       metrics({1024, 768}), Rect::fromLTRB(960, 0, 1024, 768), EdgeInsets::only(0, 0, 64, 0)},
      {"wide inset and padding", {NavigationEdge::left, {}, {}}, metrics({1024, 768}, EdgeInsets::only(100, 20, 0, 30)),
       Rect::fromLTRB(0, 20, 100, 738), EdgeInsets::only(100, 20, 0, 30)},
  };
  for (const auto& c : cases) {
    auto r = c.geometry.resolve(c.metrics);
    EXPECT_EQ(r.railRect, c.rail) << c.name;
    EXPECT_EQ(r.contentInsets, c.insets) << c.name;
  }
}

class NavigationLayoutTest : public ::testing::Test {
 protected:
  // The registry is shared by the process and the handlers below capture this fixture, so they
  // must be gone before it is destroyed.
  void TearDown() override { platform::ChannelRegistry::instance().reset(); }
  ui::WidgetTester t;
  platform::ChannelRegistry& host = platform::ChannelRegistry::instance();
  int fetches = 0;
  // The completer of the latest fetch from answerLater. It stays null until a fetch arrives, and a
  // further fetch replaces it.
  std::shared_ptr<runtime::Completer<Json>> pending;

  // Answers each fetch with a future that is already complete. The value still reaches the layout
  // through the loop, so tests run the loop before they look at it.
  void answerWith(Json answer) {
    host.setMethodHandler(NavigationLayout::kChannel, [this, answer](const platform::MethodCall& call) {
      EXPECT_EQ(call.method(), "getNavigationLayout");
      ++fetches;
      return runtime::Future<Json>::value(answer);
    });
  }
  // Leaves the fetch open, so that a test can choose what happens before the answer arrives.
  void answerLater() {
    host.setMethodHandler(NavigationLayout::kChannel, [this](const platform::MethodCall&) {
      ++fetches;
      pending = std::make_shared<runtime::Completer<Json>>();
      return pending->future();
    });
  }
  // Sends in the other direction, from host to app. The reply is of no interest here; running the
  // loop delivers the message before the caller checks the value.
  void push(Json message) {
    runtime::unawaited(host.invokeOnApp(NavigationLayout::kChannel, "navigationLayoutChanged", std::move(message)));
    t.loop().runUntilIdle();
  }
};

const Json kLeft = Json::parse(R"({"edge": "left"})");
const Json kRight = Json::parse(R"({"edge": "right"})");

TEST_F(NavigationLayoutTest, FetchesOnStartResumeAndMetricsChange) {
  answerWith(kLeft);
  NavigationLayout layout;
  int notified = 0;
  layout.addListener([&] { ++notified; });
  layout.start();
  // A second start must not fetch again, hence the single fetch below.
  layout.start();
  t.loop().runUntilIdle();
  EXPECT_EQ(fetches, 1);
  EXPECT_EQ(layout.value().edge, NavigationEdge::left);
  EXPECT_EQ(notified, 1);
  // The state has to leave resumed first, so that the next line is a real change.
  t.setAppLifecycleState(ui::AppLifecycleState::inactive);
  t.setAppLifecycleState(ui::AppLifecycleState::resumed);
  t.loop().runUntilIdle();
  EXPECT_EQ(fetches, 2);
  EXPECT_EQ(notified, 1);  // the same geometry tells nobody
  // A rotation fetches once; metrics without a change in size or padding fetch nothing.
  t.setSurfaceSize({852, 393});
  t.loop().runUntilIdle();
  EXPECT_EQ(fetches, 3);
  // A new text scale also changes the view's metrics, but neither size nor padding, so the count
  // stays at three.
  t.updateView([](ui::ViewConfiguration& v) { v.textScaleFactor = 1.3; });
  t.loop().runUntilIdle();
  EXPECT_EQ(fetches, 3);
  layout.dispose();
}

TEST_F(NavigationLayoutTest, APushBeatsALateAnswer) {
  answerLater();
  NavigationLayout layout;
  layout.start();
  t.loop().runUntilIdle();
  // Stops the test here if no fetch came, since the completer is dereferenced further down.
  ASSERT_TRUE(pending);
  push(kRight);
  EXPECT_EQ(layout.value().edge, NavigationEdge::right);
  // The fetch began before the push, so its answer is older than the value now held and must not
  // replace it.
  pending->complete(kLeft);
  t.loop().runUntilIdle();
  EXPECT_EQ(layout.value().edge, NavigationEdge::right);
  layout.dispose();
}

// Two ways to fail, one result: first no handler is registered at all, then a handler throws
// instead of returning a future. Neither may escape from the layout or change its value.
TEST_F(NavigationLayoutTest, AMissingHostKeepsTheDefault) {
  NavigationLayout layout;
  layout.start();
  t.loop().runUntilIdle();
  EXPECT_EQ(layout.value(), NavigationGeometry{});
  host.setMethodHandler(NavigationLayout::kChannel, [](const platform::MethodCall&) -> runtime::Future<Json> {
    throw platform::PlatformException("busy");
  });
  t.setAppLifecycleState(ui::AppLifecycleState::inactive);
  t.setAppLifecycleState(ui::AppLifecycleState::resumed);
  t.loop().runUntilIdle();
  EXPECT_EQ(layout.value(), NavigationGeometry{});
  layout.dispose();
}

TEST_F(NavigationLayoutTest, ScopesShareOneHandler) {
  answerWith(Json());
  // The key lets the framework match scope "a" across pumps, so that removing "b" leaves its state
  // alive.
  auto probe = [](std::string key) {
    return NavigationLayoutScope(ui::Builder([](ui::BuildContext& c) -> ui::WidgetPtr {
      return ui::Text(toString(NavigationLayoutScope::of(c).edge));
    }), ui::Key(std::move(key)));
  };
  t.pumpWidget(ui::Column({.children = {probe("a"), probe("b")}}));
  EXPECT_EQ(NavigationLayout::listeningCount(), 2u);
  EXPECT_TRUE(host.hasAppHandler(NavigationLayout::kChannel));
  push(kLeft);
  t.pump();
  // One push reaches both scopes, although the channel holds a single handler.
  EXPECT_EQ(t.elements(ui::find::text("NavigationEdge.left")).size(), 2u);
  t.pumpWidget(ui::Column({.children = {probe("a")}}));
  EXPECT_EQ(NavigationLayout::listeningCount(), 1u);
  // The remaining scope still has to receive this: the handler may go only with the last listener,
  // which is checked below.
  push(kRight);
  t.pump();
  EXPECT_TRUE(t.any(ui::find::text("NavigationEdge.right")));
  t.pumpWidget(ui::Text(toString(NavigationEdge::bottom)));
  EXPECT_EQ(NavigationLayout::listeningCount(), 0u);
  EXPECT_FALSE(host.hasAppHandler(NavigationLayout::kChannel));
  // Without a scope: the bottom edge.
  t.pumpWidget(ui::Builder([](ui::BuildContext& c) -> ui::WidgetPtr {
    // The last push said right, so reading bottom here shows that the fallback does not come from
    // an earlier value. The prefix sets this text apart from the plain one pumped before.
    return ui::Text("edge " + toString(NavigationLayoutScope::of(c).edge));
  }));
  EXPECT_TRUE(t.any(ui::find::text("edge NavigationEdge.bottom")));
}

TEST(BottomNavBarNotifiers, VisibilityAndColours) {
  auto& v = BottomNavBarVisibilityNotifier::instance();
  v.resetForTesting();
  int notified = 0;
  auto id = v.addListener([&] { ++notified; });
  // The bar is already visible after the reset, so showing it tells nobody.
  v.show();
  EXPECT_EQ(notified, 0);
  // Clamped to 1. A fraction set directly turns the animate flag off, whereas show() turns it on.
  v.setHiddenFraction(1.4);
  EXPECT_EQ(v.hiddenFraction(), 1);
  EXPECT_FALSE(v.animate());
  // Equal to the clamped value already held, so the count stays at one.
  v.setHiddenFraction(1);
  EXPECT_EQ(notified, 1);
  v.show();
  EXPECT_TRUE(v.animate());
  v.setHiddenFraction(-0.2);
  EXPECT_EQ(notified, 2);
  EXPECT_TRUE(v.animate());  // nothing changed, the flag neither
  v.hide();
  v.resetVisibleWithoutNotifying();
  // The third notification comes from hide(); the reset after it puts the fraction back to 0 in
  // silence.
  EXPECT_EQ(notified, 3);
  EXPECT_EQ(v.hiddenFraction(), 0);
  // The notifier outlives this test and the listener captures a local variable, so it has to be
  // removed here.
  v.removeListener(id);

  auto& c = BottomNavBarAnimationNotifier::instance();
  c.resetForTesting();
  int colours = 0;
  auto cid = c.addListener([&] { ++colours; });
  // The first update after a reset notifies even with four empty colours, because nothing had been
  // set before. The identical second one does not.
  c.updateColors(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  c.updateColors(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(colours, 1);
  c.updateColors(ui::Color(0xFF000001), ui::Color(0xFF000002), std::nullopt, std::nullopt);
  c.updateColors(ui::Color(0xFF000001), ui::Color(0xFF000002), std::nullopt, std::nullopt);
  EXPECT_EQ(colours, 2);
  c.removeListener(cid);
  c.resetForTesting();
}

}  // namespace
}  // namespace tessarin
