// The post-onboarding splash and the reveal host in the headless tester: the box, the night
// choice, the waits of a file that never loads, reduced motion, the reveal and its waiters.

#include "tessarin/screens/onboarding/post_onboarding_splash_screen.h"

#include <gtest/gtest.h>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/raster/vector_animation.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::Duration;

class PostOnboardingSplashTest : public ::testing::Test {
 protected:
  // The store and the logger's console are process-wide, so both are set before a widget is built
  // and put back in TearDown.
  void SetUp() override {
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    ZandrelLogger::setConsole([](std::string_view) {});
  }
  void TearDown() override {
    // Swapping in an empty tree disposes the widgets under test, and the drained loop lets their
    // last callbacks run while the store is still there. Resetting the store first would leave
    // those callbacks without it.
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
  }
  void run(Duration d) {
    // Time advances in whole 16 ms frames, so a run is rounded up: 100 ms takes seven frames, 112
    // ms. Tests that check just before a deadline have to leave room for that.
    for (Duration done; done < d; done = done + Duration::milliseconds(16)) t.pump(Duration::milliseconds(16));
  }
  // In an app, for the screen's size and motion setting.
  void show(ui::WidgetPtr w) { t.pumpWidget(ui::App({.home = std::move(w), .debugShowCheckedModeBanner = false})); }
  ui::WidgetTester t;
};

TEST_F(PostOnboardingSplashTest, TheBoxKeepsTheAnimationsProportionsUpTo360Wide) {
  // 280.8 is 72 % of 390. The same share of 600 would be 432, so there the 360 limit applies. The
  // height is 111/559 of the width: 280.8 gives about 55.758.
  for (auto [w, bw, bh] : {std::tuple{390.0, 280.8, 280.8 * 111 / 559}, std::tuple{600.0, 360.0, 360.0 * 111 / 559}}) {
    ui::Size s = PostOnboardingSplashScreen::boxSizeFor(w);
    EXPECT_NEAR(s.width, bw, 1e-9) << w;
    EXPECT_NEAR(s.height, bh, 1e-9) << w;
  }
  t.setSurfaceSize({390, 844});
  show(PostOnboardingSplashScreen({.isNight = true}));
  ui::Size box = t.getSize(ui::find::byKey(ui::Key("post-onboarding-splash-animation")));
  EXPECT_NEAR(box.width, 280.8, 1e-6);
  // The expected height is itself rounded to three decimals, hence a wider tolerance than for the
  // width.
  EXPECT_NEAR(box.height, 55.758, 1e-3);
  EXPECT_EQ(PostOnboardingSplashScreen::assetPathFor(true), "assets/onboarding/post_onboarding_splash_premium_night.json");
  EXPECT_EQ(PostOnboardingSplashScreen::assetPathFor(false), "assets/onboarding/post_onboarding_splash_premium_day.json");
}

TEST_F(PostOnboardingSplashTest, TheNightOverrideWinsOverTheTheme) {
  // Pumped without the app wrapper: the override alone has to settle the night state, the asset
  // and the background.
  t.pumpWidget(PostOnboardingSplashScreen({.isNight = true}));
  auto& s = t.state<PostOnboardingSplashScreenState>(ui::find::byType<PostOnboardingSplashScreen>());
  EXPECT_EQ(s.isNight(), true);
  auto& view = t.widget<ui::raster::VectorAnimationView>(ui::find::byKey(ui::Key("post-onboarding-splash-animation")));
  EXPECT_EQ(view.args.asset, PostOnboardingSplashScreen::assetPathFor(true));
  EXPECT_EQ(t.widget<ui::ColoredBox>(ui::find::byType<ui::ColoredBox>()).color, PostOnboardingSplashScreen::kNightBackground);
}

// The stand-in assets are not registered here: the file never loads, as on a broken install. The
// wait for its length gives up after 3,800 ms, then the animation runs those 3,800 ms.
TEST_F(PostOnboardingSplashTest, AMissingFilePlays3800MsThenFadesOrNotWithReducedMotion) {
  for (bool reduced : {false, true}) {
    t.updateView([&](ui::ViewConfiguration& v) { v.disableAnimations = reduced; });
    int completed = 0;
    // The empty tree between the rounds, with a different key per round, gives the second round a
    // new state and a new animation instead of the finished one.
    t.pumpWidget(ui::SizedBox({}));
    show(PostOnboardingSplashScreen(
        {.onComplete = [&] { ++completed; }, .fadeOutOnComplete = true, .key = ui::Key(reduced ? "r" : "n")}));
    // 3,800 ms of waiting and 3,800 ms of playing end at 7,600 ms; this stops at about 7,500,
    // shortly before.
    run(Duration::milliseconds(3800 + 3700));
    EXPECT_EQ(completed, 0) << reduced;
    run(Duration::milliseconds(200));
    // Now about 7,700 ms have passed. With reduced motion the completion has already been
    // reported; otherwise the fade is still running and holds it back until the next step.
    EXPECT_EQ(completed, reduced ? 1 : 0) << reduced;
    run(Duration::milliseconds(500));
    EXPECT_EQ(completed, 1) << reduced;
    auto& s = t.state<PostOnboardingSplashScreenState>(ui::find::byType<PostOnboardingSplashScreen>());
    // The fade value goes from 1 to 0. With reduced motion it stays at 1, which shows that the
    // fade was skipped and not merely shortened.
    EXPECT_DOUBLE_EQ(s.fade().value(), reduced ? 1.0 : 0.0);
  }
}

TEST_F(PostOnboardingSplashTest, WaitForRevealWithoutAHostIsDoneAtOnce) {
  std::optional<runtime::Future<void>> waiting;
  t.pumpWidget(ui::Builder([&](ui::BuildContext& c) -> ui::WidgetPtr {
    // A builder can run more than once; the first future is kept so that the test follows a single
    // wait.
    if (!waiting) waiting = PostOnboardingRevealHost::waitForReveal(c);
    return ui::SizedBox({});
  }));
  t.loop().runUntilIdle();
  EXPECT_TRUE(waiting->isDone());
}

TEST_F(PostOnboardingSplashTest, TheScaffoldIsBuiltBehindTheSplashAndRevealedWhenItEnds) {
  std::optional<runtime::Future<void>> waiting;
  // The child stands for the app's scaffold and asks for the reveal in its first build, so an
  // empty `waiting` also shows that it has not been built yet.
  auto child = ui::Builder([&](ui::BuildContext& c) -> ui::WidgetPtr {
    if (!waiting) waiting = PostOnboardingRevealHost::waitForReveal(c);
    return ui::Text("tabs");
  });
  std::vector<ui::AppRoute> routes;
  routes.push_back({.name = "/", .builder = [](ui::BuildContext&) -> ui::WidgetPtr { return ui::Text("onboarding"); }});
  routes.push_back({.name = "/home", .builder = [&](ui::BuildContext&) -> ui::WidgetPtr {
                      return PostOnboardingRevealHost({.child = child, .isNightOverride = false});
                    }});
  t.pumpWidget(ui::App({.routes = std::move(routes), .initialRoute = "/", .debugShowCheckedModeBanner = false}));
  auto* nav = &t.state<ui::NavigatorState>(ui::find::byType<ui::Navigator>());
  // The predicate refuses every route, so the onboarding route is removed and the host is the only
  // one left. The push's own future is not needed here and is not awaited.
  runtime::unawaited(nav->pushNamedAndRemoveUntil("/home", [](const ui::Route&) { return false; }), "push");
  // The first pump lets the pushed route build and the second moves its entry on by one frame.
  t.pump();
  t.pump(Duration::milliseconds(16));
  // The route's entry is still running: nothing behind the splash yet.
  EXPECT_FALSE(t.any(ui::find::text("tabs", false)));
  // Long enough for the route's entry to end: the child is now mounted behind the splash, but its
  // waiter must still be pending.
  run(Duration::milliseconds(600));
  auto& host = t.state<PostOnboardingRevealHostState>(ui::find::byType<PostOnboardingRevealHost>());
  EXPECT_TRUE(host.childMountedYet());
  EXPECT_FALSE(host.revealed());
  ASSERT_TRUE(waiting);
  EXPECT_FALSE(waiting->isDone());
  EXPECT_TRUE(t.any(ui::find::byType<PostOnboardingSplashScreen>()));
  // The file never loads here either: 3,800 ms of waiting, 3,800 ms of playing, 450 ms for the
  // reveal and 100 ms to spare, 8,150 ms in all.
  run(Duration::milliseconds(2 * 3800 + 450 + 100));
  // The host stays in the tree after the reveal, so the reference taken above still holds; only
  // the splash is removed.
  EXPECT_TRUE(host.revealed());
  EXPECT_TRUE(waiting->isDone());
  EXPECT_FALSE(t.any(ui::find::byType<PostOnboardingSplashScreen>()));
  EXPECT_TRUE(t.any(ui::find::text("tabs")));
}

TEST_F(PostOnboardingSplashTest, AHostLeavingEarlyReleasesItsWaiters) {
  std::optional<runtime::Future<void>> waiting;
  auto probe = ui::Builder([&](ui::BuildContext& c) -> ui::WidgetPtr {
    if (!waiting) waiting = PostOnboardingRevealHost::waitForReveal(c);
    return ui::SizedBox({});
  });
  t.pumpWidget(PostOnboardingRevealHost({.child = probe}));
  run(Duration::milliseconds(100));
  ASSERT_TRUE(waiting);
  EXPECT_FALSE(waiting->isDone());
  // Replacing the host disposes it long before its splash could end. Its waiters must be completed
  // all the same, or code awaiting the reveal would hang for good.
  t.pumpWidget(ui::SizedBox({}));
  t.loop().runUntilIdle();
  EXPECT_TRUE(waiting->isDone());
}

}  // namespace
}  // namespace tessarin
