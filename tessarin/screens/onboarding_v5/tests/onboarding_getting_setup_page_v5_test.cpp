// The v5 getting-set-up page: its timing for 2 to 9 rows, the rows fixed at the start from what
// the user turned on, the haptics, the advance after completion, under reduced motion and after
// coming back to a page left mid-way, with one outcome reported.

#include <gtest/gtest.h>

#include "platform/haptics.h"
#include "platform/testing/fake_host.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_getting_setup_page_v5.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "ui/painting/asset_bundle.h"
#include "ui/widgets/ticker_mode.h"

namespace tessarin {
namespace {

using core::Duration;
using Page = OnboardingGettingSetupPageV5;

TEST(GettingSetupTimingV5, CadenceRowsPayoffAndTotalFollowTheRowCount) {
  struct Case {
    int rows, cadence, lastStart, lastResolved, payoff, total;
  };
  for (const Case& c : {Case{2, 900, 1350, 2170, 2420, 2920}, Case{3, 900, 2250, 3070, 3320, 3820},
                        Case{4, 900, 3150, 3970, 4220, 4720}, Case{5, 840, 3810, 4630, 4880, 5380},
                        Case{6, 700, 3950, 4770, 5020, 5520}, Case{7, 600, 4050, 4870, 5120, 5620},
                        Case{8, 525, 4125, 4945, 5195, 5695}, Case{9, 467, 4186, 5006, 5256, 5756}}) {
    EXPECT_EQ(Page::cadenceMs(c.rows), c.cadence) << c.rows;
    EXPECT_EQ(Page::rowStartMs(c.rows - 1, c.rows), c.lastStart) << c.rows;
    EXPECT_EQ(Page::rowResolveEndMs(c.rows - 1, c.rows), c.lastResolved) << c.rows;
    EXPECT_EQ(Page::payoffStartMs(c.rows), c.payoff) << c.rows;
    EXPECT_EQ(Page::totalMs(c.rows), c.total) << c.rows;
  }
}

class GettingSetupPageV5 : public testing::OnboardingV4PagesTest {
 protected:
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  }
  void TearDown() override {
    orvessa.reset();
    screenTime.reset();
    ScreenTimeService::resetForTesting();
    OnboardingV4PagesTest::TearDown();
  }

  // Screen Time authorised with apps chosen, read by the Orvessa manager the page finds.
  void withOrvessa() {
    ScreenTimeService::resetForTesting();
    screenTime = std::make_unique<platform::testing::FakeHostChannel>(ScreenTimeService::kChannel);
    for (const char* m : {"isAuthorized", "isFeatureEnabled", "hasSelectedApps"}) screenTime->answer(m, true);
    screenTime->answer("getSelectedAppsCount", 2);
    for (const char* m : {"isBlocking", "isBypassActive"}) screenTime->answer(m, false);
    OrvessaStateManagerDependencies deps;
    deps.reloadStore = [] { return runtime::Future<void>::done(); };
    orvessa = std::make_shared<OrvessaStateManager>(std::move(deps));
    tester->loop().runUntilIdle();
  }
  void everythingOn() {
    for (const char* key : {"hasNotificationsPermission", "prayerReminderOn1", "motivationalNotifications",
                            "fajrSmartAlarmEnabled", "istijabahNotifications"})
      set(key, true);
    set(fullStorageKey(OnboardingQuestionKey::appleWatchQuestion), std::string("Yes"));
    withOrvessa();
  }

  void showPage(bool active = true, bool reduceMotion = false, bool ticking = true) {
    ui::WidgetPtr page = Page({.onNext = [this] { ++continued; }, .isActive = active});
    page = ui::TickerMode({.enabled = ticking, .child = page});
    if (orvessa) page = ui::ChangeNotifierProvider<OrvessaStateManager>::value(orvessa, page);
    show(page, {393, 852}, reduceMotion);
  }
  // Runs the page on to `ms` after it was shown (show() has run 100 ms).
  void runTo(int ms) {
    pumpFor(Duration::milliseconds(ms - shownFor_));
    shownFor_ = ms;
  }
  int count(platform::HapticKind kind) {
    const auto kinds = platform::Haptics::instance().kinds();
    return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind));
  }
  std::vector<std::string> outcomes() {
    std::vector<std::string> out;
    for (const auto& e : captured("onboarding_v5_animation_completed")) {
      EXPECT_EQ(e["step_id"], "getting_setup");
      EXPECT_EQ(e["animation"], "setup_theater");
      out.push_back(e["outcome"].get<std::string>());
    }
    return out;
  }

  std::unique_ptr<platform::testing::FakeHostChannel> screenTime;
  std::shared_ptr<OrvessaStateManager> orvessa;
  int shownFor_ = 100;
};

// Notifications refused and nothing else set up: the two rows that are always there; what
// changes while it runs does not add a row.
TEST_F(GettingSetupPageV5, NothingSetUpShowsTwoRowsAndMovesOn900MsAfterTheEnd) {
  set("hasNotificationsPermission", false);
  showPage();
  set("motivationalNotifications", true);
  EXPECT_TRUE(shows("Accurate Prayer Times"));
  EXPECT_TRUE(shows("Prayer Tracker"));
  EXPECT_FALSE(shows("Prayer Notifications"));
  // The run starts 250 ms in and lasts 2,920 ms.
  runTo(250 + 2920 - 100);
  EXPECT_TRUE(outcomes().empty());
  runTo(250 + 2920 + 100);
  EXPECT_EQ(outcomes(), std::vector<std::string>{"completed"});
  EXPECT_FALSE(shows("Motivational Reminders"));
  runTo(250 + 2920 + 900 - 100);
  EXPECT_EQ(continued, 0);
  runTo(250 + 2920 + 900 + 100);
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(count(platform::HapticKind::mediumImpact), 2);
  EXPECT_EQ(count(platform::HapticKind::heavyImpact), 1);
}

TEST_F(GettingSetupPageV5, EverythingSetUpShowsNineRowsWithNineMediumHapticsAndOneHeavy) {
  everythingOn();
  showPage();
  for (const char* row : {"Accurate Prayer Times", "Prayer Notifications", "Prayer Tracker", "Extra Prayer Reminders",
                          "Motivational Reminders", "Orvessa App Blocking", "Smart Fajr Alarm", "Apple Watch Sync",
                          "Sa’at al Istijaba Reminders"})
    EXPECT_TRUE(shows(row)) << row;
  // Row 1 resolves at 450 + 820 ms of the run: one medium haptic by then, none before.
  runTo(250 + 1270 - 60);
  EXPECT_EQ(count(platform::HapticKind::mediumImpact), 0);
  runTo(250 + 1270 + 60);
  EXPECT_EQ(count(platform::HapticKind::mediumImpact), 1);
  runTo(250 + 5756 + 100);
  EXPECT_EQ(count(platform::HapticKind::mediumImpact), 9);
  EXPECT_EQ(count(platform::HapticKind::heavyImpact), 1);
  EXPECT_EQ(platform::Haptics::instance().kinds().back(), platform::HapticKind::heavyImpact);
  EXPECT_EQ(outcomes(), std::vector<std::string>{"completed"});
  runTo(250 + 5756 + 1000);
  EXPECT_EQ(continued, 1);
}

TEST_F(GettingSetupPageV5, ReducedMotionShowsTheEndAtOnceWithoutHapticsAndMovesOnAt1500Ms) {
  set("hasNotificationsPermission", true);
  showPage(true, true);
  EXPECT_EQ(outcomes(), std::vector<std::string>{"reduced_motion"});
  EXPECT_TRUE(shows("Your custom features\nare ready"));
  runTo(1400);
  EXPECT_EQ(continued, 0);
  runTo(1600);
  EXPECT_EQ(continued, 1);
  EXPECT_TRUE(platform::Haptics::instance().kinds().empty());
}

// Left mid-way the page freezes (no advance, no failsafe); back again it shows the end, reports
// "not_played" and moves on 1,200 ms later.
TEST_F(GettingSetupPageV5, ComingBackToAPageLeftMidWayReportsNotPlayedAndMovesOn1200MsLater) {
  showPage();
  runTo(1000);
  showPage(false);
  const int haptics = static_cast<int>(platform::Haptics::instance().kinds().size());
  runTo(1000 + 2920 + 2900 + 500);
  EXPECT_EQ(continued, 0);
  EXPECT_TRUE(outcomes().empty());
  EXPECT_EQ(static_cast<int>(platform::Haptics::instance().kinds().size()), haptics);
  showPage(true);
  const int back = shownFor_ += 100;
  EXPECT_EQ(outcomes(), std::vector<std::string>{"not_played"});
  runTo(back + 1200 - 200);
  EXPECT_EQ(continued, 0);
  runTo(back + 1200 + 100);
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(static_cast<int>(platform::Haptics::instance().kinds().size()), haptics);
}

// A stalled ticker never completes the run: the failsafe moves on at the total + 2,900 ms.
TEST_F(GettingSetupPageV5, AStalledRunMovesOnAtTheFailsafe) {
  showPage(true, false, false);
  runTo(2920 + 2900 - 100);
  EXPECT_EQ(continued, 0);
  runTo(2920 + 2900 + 100);
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(outcomes(), std::vector<std::string>{"failsafe"});
  EXPECT_TRUE(shows("Your custom features\nare ready"));
  EXPECT_TRUE(platform::Haptics::instance().kinds().empty());
}

// A page left after its outcome keeps that report; it still moves on when it comes back.
TEST_F(GettingSetupPageV5, ComingBackAfterTheOutcomeKeepsTheFirstReport) {
  showPage();
  runTo(250 + 2920 + 300);
  showPage(false);
  runTo(250 + 2920 + 2000);
  EXPECT_EQ(continued, 0);
  showPage(true);
  shownFor_ += 100;
  runTo(shownFor_ + 1300);
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(outcomes(), std::vector<std::string>{"completed"});
}

}  // namespace
}  // namespace tessarin
