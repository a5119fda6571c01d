// The v4 pager over a fixed configuration: the 300 ms slide and the bar's animation, the masked
// jump's timing and the requests it drops, a double tap's second on the page sliding out, the
// page-view de-duplication and the start event.

#include "tessarin/screens/onboarding_v4/onboarding_v4_coordinator.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pager_test_support.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "ui/rendering/semantics.h"
#include "ui/testing/widget_tester.h"

namespace tessarin {
namespace {

class OnboardingV4CoordinatorTest : public testing::V9Test {
 protected:
  void SetUp() override {
    V9Test::SetUp();
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    AnalyticsService::resetForTesting();
  }
  void TearDown() override {
    platform::SharedPrefs::reset();
    V9Test::TearDown();
  }
  void start(ui::WidgetTester& t, bool block = false) {
    OnboardingV4DefinitionOptions o;
    o.watchPaired = []() -> runtime::Future<bool> { co_return false; };
    o.resolveConfiguration = [block](bool, std::optional<std::string>) -> runtime::Future<OnboardingV4FlowConfig> {
      if (block) co_return OnboardingV4FlowConfig(OnboardingV4FlowConfig::withSupporterAthanBlock(OnboardingV4FlowConfig::defaultStepIds()));
      co_return OnboardingV4FlowConfig::defaults().excluding(OnboardingV4FlowConfig::watchStepIds());
    };
    o.startEarlyNotifications = [] { return std::optional<runtime::Future<void>>(); };
    t.pumpWidget(testing::inV9App(OnboardingV4Coordinator({.definition = o})));
    t.pump(core::Duration::milliseconds(10));
  }
  // The salaam page's opening ends (at the latest by its 3 s failsafe); then "Bismillah" takes taps.
  static void waitForGreeting(ui::WidgetTester& t) {
    for (int i = 0; i < 40; ++i) t.pump(core::Duration::milliseconds(100));
  }
  static OnboardingV4PagerReport pager() { return *currentOnboardingV4Pager(); }
  static std::vector<core::Json> events(const std::string& name) { return testing::onboardingEvents(name); }
  std::shared_ptr<platform::SharedPreferences> prefs;
};

TEST_F(OnboardingV4CoordinatorTest, AJumpOverPagesIsMaskedFor262MsAndDropsRequestsMeanwhile) {
  runtime::unawaited(prefs->setString("onboardingV4LastStepId", "supporter_watch_question"));
  ui::WidgetTester t;
  start(t, true);
  ASSERT_EQ(pager().step, "supporter_watch_question");
  auto started = events("onboarding_v4_started");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0]["resumed"], true);
  EXPECT_EQ(started[0]["resumed_step_id"], "supporter_watch_question");
  const int from = pager().index;
  t.tap(ui::find::text("Yes"));
  t.pump();
  t.tap(ui::find::text("Next"));  // jumps to "final", far ahead
  t.pump(core::Duration::milliseconds(1));
  EXPECT_TRUE(pager().transitioning);
  EXPECT_EQ(pager().step, "final");  // the flow is there at once; the pager still shows the page
  EXPECT_EQ(pager().page, from);
  t.tap(ui::find::bySemanticsLabel("Back"));  // dropped while masked
  t.pump(core::Duration::milliseconds(88));
  EXPECT_EQ(pager().page, from);
  t.pump(core::Duration::milliseconds(1));
  EXPECT_EQ(pager().page, pager().index);  // switched without a slide at 90 ms
  t.pump(core::Duration::milliseconds(171));
  EXPECT_TRUE(pager().transitioning);  // 261 ms in
  t.pump(core::Duration::milliseconds(2));
  EXPECT_FALSE(pager().transitioning);
  EXPECT_EQ(pager().step, "final");
  EXPECT_EQ(prefs->getString("onboardingV4LastStepId"), "final");
}

TEST_F(OnboardingV4CoordinatorTest, EveryPageChangeSendsItsView) {
  ui::WidgetTester t;
  start(t);
  waitForGreeting(t);
  t.tap(ui::find::text("Bismillah"));  // salaam -> quiz_factors
  t.pumpAndSettle();
  t.tap(ui::find::bySemanticsLabel("Back"));  // back to salaam: another page
  for (int i = 0; i < 5; ++i) t.pump(core::Duration::milliseconds(100));
  EXPECT_EQ(events("onboarding_v4_step_viewed").size(), 3u);
}

TEST_F(OnboardingV4CoordinatorTest, ANeighbourSlidesInOver300MsAndTheBarFollowsTheSettledPage) {
  ui::WidgetTester t;
  start(t);
  const int count = pager().count;
  EXPECT_DOUBLE_EQ(pager().progress, 1.0 / count);
  waitForGreeting(t);
  t.tap(ui::find::text("Bismillah"));
  t.pump();
  EXPECT_EQ(pager().step, "quiz_factors");  // the flow moves at once, the pager slides
  t.pump(core::Duration::milliseconds(100));
  const double early = pager().page;
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 0.5);
  EXPECT_TRUE(events("onboarding_v4_step_viewed").size() == 1u);  // not settled past half yet
  t.pump(core::Duration::milliseconds(100));
  EXPECT_GT(pager().page, 0.5);
  EXPECT_EQ(events("onboarding_v4_step_viewed").size(), 2u);
  EXPECT_EQ(prefs->getString("onboardingV4LastStepId"), "quiz_factors");
  t.pump(core::Duration::milliseconds(100));
  EXPECT_DOUBLE_EQ(pager().page, 1);
  EXPECT_FALSE(pager().transitioning);
  // The bar's 800 ms move began at the page change: under way, then at the new step.
  EXPECT_NE(pager().progress, 1.0 / count);
  t.pump(core::Duration::milliseconds(800));
  EXPECT_DOUBLE_EQ(pager().progress, 2.0 / count);
}

// A double tap through the screen reader (which the slide does not shut out): the second lands
// on the page sliding out, which moves the flow no further.
TEST_F(OnboardingV4CoordinatorTest, ASecondTapOnThePageSlidingOutIsDropped) {
  ui::WidgetTester t;
  start(t);
  waitForGreeting(t);
  auto tapBismillah = [&t] {
    const auto tree = t.semantics();
    const auto* node = tree.find([](const ui::SemanticsNode& n) { return n.label == "Bismillah"; });
    return node && node->performAction(ui::SemanticsAction::tap);
  };
  ASSERT_TRUE(tapBismillah());
  t.pump(core::Duration::milliseconds(50));
  ASSERT_EQ(pager().step, "quiz_factors");
  ASSERT_TRUE(tapBismillah());  // still on screen, on its way out
  t.pumpAndSettle();
  EXPECT_EQ(pager().step, "quiz_factors");
  EXPECT_EQ(pager().index, 1);
  EXPECT_DOUBLE_EQ(pager().page, 1);
}

TEST_F(OnboardingV4CoordinatorTest, AFreshStartSendsNoResumedStep) {
  ui::WidgetTester t;
  start(t);
  auto started = events("onboarding_v4_started");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0]["resumed"], false);
  EXPECT_FALSE(started[0].contains("resumed_step_id"));
  EXPECT_EQ(events("onboarding_v4_step_viewed").size(), 1u);
  EXPECT_EQ(prefs->getBool("isAnalyticsEnabled"), true);
}

TEST_F(OnboardingV4CoordinatorTest, AStoredAnalyticsOptOutStaysOff) {
  runtime::unawaited(prefs->setBool("isAnalyticsEnabled", false));
  ui::WidgetTester t;
  start(t);
  EXPECT_EQ(prefs->getBool("isAnalyticsEnabled"), false);
  EXPECT_EQ(prefs->getBool("hasCompletedOnboardingV4"), true);
}

}  // namespace
}  // namespace tessarin
