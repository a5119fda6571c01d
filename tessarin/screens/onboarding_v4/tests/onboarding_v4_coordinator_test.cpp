// The v4 pager over a fixed configuration: the masked jump's timing and the requests it drops,
// a back target outside the flow, the page-view de-duplication and the start event.

#include "tessarin/screens/onboarding_v4/onboarding_v4_coordinator.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/screens/onboarding_v9/components/tests/onboarding_v9_test_support.h"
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
  static OnboardingV4PagerReport pager() { return *currentOnboardingV4Pager(); }
  static std::vector<core::Json> events(const std::string& name) {
    std::vector<core::Json> out;
    for (const auto& e : AnalyticsService::instance().pendingEvents()) {
      if (e["event"] == name) out.push_back(e["properties"]);
    }
    return out;
  }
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
  EXPECT_EQ(pager().index, from);
  t.tap(ui::find::bySemanticsLabel("Back"));  // dropped while masked
  t.pump(core::Duration::milliseconds(89));
  EXPECT_EQ(pager().step, "final");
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
  // The greeting's opening ends (at the latest by its 3 s failsafe), then its button takes taps.
  for (int i = 0; i < 40; ++i) t.pump(core::Duration::milliseconds(100));
  t.tap(ui::find::text("Bismillah"));  // salaam -> quiz_factors
  t.pump(core::Duration::milliseconds(100));
  t.tap(ui::find::bySemanticsLabel("Back"));  // back to salaam: another page
  t.pump(core::Duration::milliseconds(100));
  EXPECT_EQ(events("onboarding_v4_step_viewed").size(), 3u);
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
