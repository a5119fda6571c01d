// The v4 exits without the app's managers: the early start's prerequisites and lines, the
// completion's stored state, events and early stops, and one completion at a time.

#include "tessarin/screens/onboarding_v4/onboarding_v4_exits.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_services_test_support.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Each test gets its own in-memory store. The logger, the analytics service and the navigator
// getter are process-wide, so they are reset around each test, or one test's lines and events
// would be counted in the next.
class OnboardingV4ExitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs = platform::SharedPreferences::inMemory({{ZandrelLogger::kProductionLoggingKey, true}});
    platform::SharedPrefs::setInstance(prefs);
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    AnalyticsService::resetForTesting();
    // The getter is assigned through the returned reference, so it outlasts the test. A null
    // context means no manager can be reached through the app's navigator.
    onboardingAppNavigatorContext() = [] { return static_cast<ui::BuildContext*>(nullptr); };
  }
  void TearDown() override {
    onboardingAppNavigatorContext() = [] { return static_cast<ui::BuildContext*>(nullptr); };
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
  }
  void set(const std::string& key, platform::PrefValue v) { runtime::unawaited(prefs->set(key, std::move(v))); }
  static std::vector<std::string> debugLines() {
    std::vector<std::string> out;
    for (const auto& e : ZandrelLogger::logs()) {
      // The first letter is left out so that "scheduling" matches with a small or a capital s.
      // Other log lines are dropped.
      if (e.message.find("cheduling") != std::string::npos) out.push_back(e.message);
    }
    return out;
  }
  static std::vector<std::string> events() {
    std::vector<std::string> names;
    for (const auto& e : AnalyticsService::instance().pendingEvents()) names.push_back(e["event"].get<std::string>());
    return names;
  }
  std::shared_ptr<platform::SharedPreferences> prefs;
};

TEST_F(OnboardingV4ExitsTest, EarlyNotificationsWaitForTheirThreePrerequisites) {
  ui::WidgetTester t;
  struct Case {
    bool location, permission, madhab;
    std::string line;
  } cases[] = {
      {true, true, false, "Early notification scheduling skipped: location=true, permission=true, madhab=false"},
      {false, true, true, "Early notification scheduling skipped: location=false, permission=true, madhab=true"},
      {true, false, true, "Early notification scheduling skipped: location=true, permission=false, madhab=true"},
      // All met, but no navigator (so no manager to ask): nothing beyond the line.
      {true, true, true, "All prerequisites met — scheduling prayer notifications early"},
  };
  for (const auto& c : cases) {
    // All four cases share the fixture's store and logger, so both are emptied each round. The
    // clear also wipes the production logging key, which is why it is set again below.
    runtime::unawaited(prefs->clear());
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    set(ZandrelLogger::kProductionLoggingKey, true);
    // The met case stores longitude as the integer 0, so neither a zero nor an integer may count
    // as missing. The unmet case has a valid longitude beside a text latitude: one bad coordinate
    // is enough for location=false.
    if (c.location) {
      set("latitude", 51.5074);
      set("longitude", int64_t(0));
    } else {
      set("latitude", std::string("51.5"));  // not a number
      set("longitude", -0.12);
    }
    if (c.permission) set("hasNotificationsPermission", true);
    if (c.madhab) set("earlierAsrTime", false);  // present is enough
    // The writes above are not awaited, so the loop settles them before the start reads the store.
    t.loop().runUntilIdle();
    EXPECT_FALSE(startOnboardingV4EarlyNotifications(testing::onboardingServicesOver(prefs)).has_value());
    EXPECT_EQ(debugLines(), std::vector<std::string>{c.line});
  }
}

TEST_F(OnboardingV4ExitsTest, CompletionStoresTheEndAndSwitchesOffWhatWasNeverSet) {
  ui::WidgetTester t;
  t.pumpWidget(ui::Text("flow"));
  // The mounted text's element serves as the screen's context, and it lives only as long as the
  // tester's tree.
  auto* screen = &static_cast<ui::BuildContext&>(t.element(ui::find::text("flow")));
  set("onboardingV4LastStepId", std::string("final"));
  auto completing = completeOnboardingV4([screen] { return screen; });
  t.loop().runUntilIdle();
  completing.get();
  for (const char* key : {"fajrNotifications", "sunriseNotifications", "dhuhrNotifications", "asrNotifications",
                          "maghribNotifications", "ishaNotifications", "allNotifications"}) {
    // getBool gives an optional, so a missing key would fail here too: the switches must be stored
    // as false, not just left out.
    EXPECT_EQ(prefs->getBool(key), false) << key;
  }
  EXPECT_EQ(prefs->getBool("onboardingComplete"), true);
  EXPECT_FALSE(prefs->containsKey("onboardingV4LastStepId"));
  EXPECT_TRUE(prefs->containsKey("onboardingCompletedAt"));
  // The order matters as well: the v4 event comes first, and the general one, checked below for
  // its version, is last.
  EXPECT_EQ(events(), (std::vector<std::string>{"onboarding_v4_completed", "onboarding_completed"}));
  EXPECT_EQ(AnalyticsService::instance().pendingEvents().back()["properties"]["version"], "v4");
}

TEST_F(OnboardingV4ExitsTest, CompletionKeepsTheSwitchesTheUserSet) {
  ui::WidgetTester t;
  t.pumpWidget(ui::Text("flow"));
  auto* screen = &static_cast<ui::BuildContext&>(t.element(ui::find::text("flow")));
  set("allNotifications", true);
  auto completing = completeOnboardingV4([screen] { return screen; });
  t.loop().runUntilIdle();
  completing.get();
  // One stored switch is enough to hold back the defaults, so the fajr key stays absent instead of
  // becoming false.
  EXPECT_FALSE(prefs->containsKey("fajrNotifications"));
  EXPECT_EQ(prefs->getBool("onboardingComplete"), true);
}

TEST_F(OnboardingV4ExitsTest, CompletionStopsWhileItsScreenIsGone) {
  ui::WidgetTester t;
  t.pumpWidget(ui::Text("flow"));
  auto* screen = &static_cast<ui::BuildContext&>(t.element(ui::find::text("flow")));
  set("onboardingV4LaNudgeOptIn", false);
  // The screen answers for the first `k` looks (1: the start; then after the athan settling,
  // the alarms, the Orvessa state and the nudge opt-in), then is gone.
  for (int k = 0; k < 5; ++k) {
    // The count starts again for each k. With k = 2, looks 1 and 2 get the screen and the third
    // gets null.
    int looks = 0;
    auto completing = completeOnboardingV4([&looks, k, screen]() -> ui::BuildContext* {
      return looks++ < k ? screen : nullptr;
    });
    t.loop().runUntilIdle();
    completing.get();
    // The store is not cleared between rounds, so a completion written in one round would fail the
    // later ones too.
    EXPECT_FALSE(prefs->containsKey("onboardingComplete")) << k;
    EXPECT_TRUE(events().empty()) << k;
  }
}

TEST_F(OnboardingV4ExitsTest, OneCompletionAtATime) {
  ui::WidgetTester t;
  int runs = 0;
  // The action captures this pointer by reference and reads it when it runs, so the test can swap
  // in a new gate between runs.
  auto gate = std::make_shared<runtime::Completer<void>>();
  OnboardingV4CompletionGuard guard([&]() -> runtime::Future<void> {
    ++runs;
    co_await gate->future();
  });
  auto first = guard.run();
  // The first run is still held at the gate, so this call must not start the action again, yet its
  // future has to end as well.
  auto second = guard.run();  // a second quick tap
  t.loop().runUntilIdle();
  EXPECT_EQ(runs, 1);
  gate->complete();
  t.loop().runUntilIdle();
  EXPECT_TRUE(first.isDone() && second.isDone());
  // The old gate is already completed and would no longer hold a run, so a new one must be in
  // place before the next tap.
  gate = std::make_shared<runtime::Completer<void>>();
  auto again = guard.run();  // the first one ended (returned early): a tap runs it again
  // Checked before the loop runs: the guard starts the action inside run() itself.
  EXPECT_EQ(runs, 2);
  gate->complete();
  t.loop().runUntilIdle();
}

}  // namespace
}  // namespace tessarin
