// The Ramadan tab: the count-down's phases and figures, the day's times, the tab on the headless
// tester (its one-second redraw, the dua pager and the screenshot context, the fasting-tracker
// redirect) and the Live Activity switch.

#include <gtest/gtest.h>

#include "platform/live_activities.h"
#include "platform/testing/fake_host.h"
#include "tessarin/components/campaigns/duah_modals.h"
#include "tessarin/components/campaigns/ramadan_partner_banner.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_modal.h"
#include "tessarin/components/tests/fasting_view_test_support.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/ramadan_screen/ramadan_countdown.h"
#include "tessarin/screens/ramadan_screen/ramadan_live_activity_banner.h"
#include "tessarin/screens/ramadan_screen/ramadan_screen.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
namespace find = ui::find;

// A local time in March 2026. The month and year are fixed, so the cases differ only in day and
// clock time.
DateTime at(int day, int h, int m = 0, int s = 0) { return DateTime::local(2026, 3, day, h, m, s); }

// Fajr 05:00 and Maghrib 18:00 on 2026-03-02, the day before's Maghrib 18:00, the next Fajr 05:01.
FastingTimes dayTimes() { return {at(2, 5), at(2, 18), at(3, 5, 1), at(1, 18)}; }

// Each case gives elapsed over total minutes. At 22:00, 240 of the 661 minutes from 18:00 to 05:01
// have passed and 421 are left, 7 hours 1 minute. At 02:00 the night is measured from the day
// before: 480 of 660. Seconds are cut off on both sides: at 17:59:30, 779 minutes have passed and
// 0 are left, and at 17:00:01 the 59 minutes 59 seconds left read as 59.
TEST(RamadanCountdown, PhasesRemainingTimeAndProgress) {
  auto l10n = lookupAppLocalizations("en");
  struct Case {
    DateTime now;
    FastingPhase phase;
    const char* label;
    const char* left;
    double progress;
  } cases[] = {
      {at(2, 12), FastingPhase::fasting, "UNTIL IFTAR", "6 HRS 0 MINS LEFT", 420.0 / 780 * 100},
      {at(2, 22), FastingPhase::evening, "UNTIL FAJR", "7 HRS 1 MINS LEFT", 240.0 / 661 * 100},
      {at(2, 2), FastingPhase::smallHours, "UNTIL FAJR", "3 HRS 0 MINS LEFT", 480.0 / 660 * 100},
      {at(2, 17, 59, 30), FastingPhase::fasting, "UNTIL IFTAR", "0 MINS LEFT", 779.0 / 780 * 100},
      {at(2, 17, 0, 1), FastingPhase::fasting, "UNTIL IFTAR", "59 MINS LEFT", 720.0 / 780 * 100},
      {at(2, 16, 59, 30), FastingPhase::fasting, "UNTIL IFTAR", "1 HRS 0 MINS LEFT", 719.0 / 780 * 100},
      // Exactly at Fajr, Maghrib or midnight no phase holds: the bar is full.
      {at(2, 5), FastingPhase::none, "Invalid Time", "0 MINS LEFT", 100},
      {at(2, 18), FastingPhase::none, "Invalid Time", "0 MINS LEFT", 100},
      {at(2, 0), FastingPhase::none, "Invalid Time", "0 MINS LEFT", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now.toString());
    auto countdown = fastingCountdown(c.now, dayTimes());
    // An assertion and not an expectation, because the lines below dereference the optional.
    ASSERT_TRUE(countdown);
    EXPECT_EQ(countdown->phase, c.phase);
    EXPECT_EQ(fastingPhaseLabel(*l10n, countdown->phase), c.label);
    EXPECT_EQ(formatRemainingTime(*l10n, *countdown), c.left);
    EXPECT_NEAR(countdown->progress, c.progress, 1e-9);
  }
  // The exact value is 53.846, which lies just within the 0.05 allowed.
  EXPECT_NEAR(fastingCountdown(at(2, 12), dayTimes())->progress, 53.8, 0.05);
  // Any of the four missing: no card at all.
  FastingTimes polar = dayTimes();
  // At noon the phase itself needs only today's two times, so this shows that even an unused time
  // is required.
  polar.tomorrowFajr.reset();
  EXPECT_FALSE(fastingCountdown(at(2, 12), polar));
}

TEST(RamadanCountdown, TheDaysTimesAndLength) {
  auto l10n = lookupAppLocalizations("en");
  // Set before any time is formatted, so the AM and PM texts below do not depend on a locale left
  // by another test.
  FormattingLocale::setDefaultLocale("en");
  EXPECT_EQ(fastDurationText(*l10n, at(2, 5), at(2, 18)), "13 HR 0 MINS");
  // From 05:03 to 19:45 is 14 hours 42 minutes, a case where the minutes of the two ends differ.
  EXPECT_EQ(fastDurationText(*l10n, at(2, 5, 3), at(2, 19, 45)), "14 HR 42 MINS");
  // One missing end is enough to lose the length.
  EXPECT_EQ(fastDurationText(*l10n, std::nullopt, at(2, 18)), "Not available");
  EXPECT_EQ(fastingTimeText(*l10n, at(2, 5, 3), true), "05:03");
  EXPECT_EQ(fastingTimeText(*l10n, at(2, 19, 45), true), "19:45");
  EXPECT_EQ(fastingTimeText(*l10n, at(2, 5, 3), false), "5:03 AM");
  EXPECT_EQ(fastingTimeText(*l10n, at(2, 19, 45), false), "7:45 PM");
  EXPECT_EQ(fastingTimeText(*l10n, std::nullopt, false), "Not available");
}

class RamadanScreenTest : public testing::FastingViewTest {
 protected:
  // The service and the Live Activity system are process-wide, so what a test changes in them
  // would reach the next one. The last test leaves the system disabled, hence the switch back on
  // here, before the base class takes down its own fixture.
  void TearDown() override {
    RamadanLiveActivityService::resetForTesting();
    platform::LiveActivitySystem::setEnabled(true);
    testing::FastingViewTest::TearDown();
  }
  // The screen's own figures, from the same manager and clock.
  FastingCountdown expected(Duration ago = {}) {
    // Asks for the four times in the same order as the screen. The result is dereferenced
    // unchecked, so a test must prepare a place and date that have all four. `ago` moves the
    // moment back without touching the clock.
    auto& m = *fixture->prayers;
    auto t = [&](mirvex::Prayer p, int d) { return m.getPrayerTimes(std::nullopt, Duration::days(d)).timeForPrayer(p); };
    return *fastingCountdown(DateTime::now() - ago, {t(mirvex::Prayer::fajr, 0), t(mirvex::Prayer::maghrib, 0),
                                                     t(mirvex::Prayer::fajr, 1), t(mirvex::Prayer::maghrib, -1)});
  }
  // The screen draws once a second: its text is of some moment in the last second.
  bool showsRemainingTime() {
    // Two candidates are needed when a minute turns between the draw and the check. With Maghrib
    // at 18:00, a text drawn at 12:00:00 says 6 hours 0 minutes, while one second later the
    // expected text is 5 hours 59 minutes.
    return shows(formatRemainingTime(*en, expected())) || shows(formatRemainingTime(*en, expected(Duration::seconds(1))));
  }
  const ScreenshotScopeState& scope() { return tester->state<ScreenshotScopeState>(find::byType<ScreenshotScope>()); }
};

TEST_F(RamadanScreenTest, TheCountdownRedrawsEverySecondAndTheDuaPagerNamesItsPage) {
  prepare(DateTime::local(2026, 3, 2, 12, 0));
  show(RamadanScreen());
  FastingCountdown c = expected();
  EXPECT_EQ(c.phase, FastingPhase::fasting);
  EXPECT_TRUE(showsRemainingTime());
  EXPECT_TRUE(shows(en->ramadanUntilIftar()));
  EXPECT_TRUE(tester->any(find::bySemanticsLabel(en->fajr())));
  EXPECT_TRUE(tester->any(find::bySemanticsLabel(en->maghrib())));
  EXPECT_TRUE(shows(RamadanScreen::kDuaArabic));
  // No campaign banners: their heading stands over nothing, so it is not drawn.
  EXPECT_FALSE(RamadanBannerGroup::hasBanners("ramadan"));
  EXPECT_FALSE(shows(en->ramadanDonationHeading()));
  // A minute later the remaining time follows without any other cause.
  tester->pump(Duration::seconds(60));
  FastingCountdown later = expected();
  // Checks that the two expected texts really differ. Without this, a screen that had stopped
  // redrawing could still pass the next line.
  EXPECT_NE(formatRemainingTime(*en, later), formatRemainingTime(*en, c));
  EXPECT_TRUE(showsRemainingTime());

  EXPECT_EQ(scope().labels().at("screen"), "ramadan");
  EXPECT_EQ(scope().labels().at("view"), "duah_arabic");
  // A fling to the left moves on by one page, from the Arabic text to the transliteration.
  tester->fling(find::text(RamadanScreen::kDuaArabic), ui::Offset(-300, 0), 1000);
  settle();
  EXPECT_EQ(scope().labels().at("view"), "duah_transliteration");
  EXPECT_EQ(scope().labels().at("page_index"), "1");
}

TEST_F(RamadanScreenTest, TrackMissedFastsLandsOnTheTrackerTabWithTheSheetOpenForToday) {
  // The date is set before the screen is shown, since the screen reads today's calendar page in
  // initState.
  prepare(DateTime::local(2026, 3, 2, 12, 0));
  startFasting();
  show(RamadanScreen());
  tester->tap(find::bySemanticsLabel(en->trackMissingFasts()));
  settle();
  // Gives the sheet time to open: it is requested only after the new scaffold's first frame.
  tester->pump(Duration::milliseconds(400));
  EXPECT_EQ(tester->state<ui::StateBase>(find::byType<MainScaffold>()).mounted(), true);
  // 3 is the tracker's place in the full tab order, the screen's kTrackerTab.
  EXPECT_EQ(NavigationState::app().currentTabIndex, 3);
  auto sheets = tester->openSheets();
  // Asserted, since the next line reads the first element.
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].name, "fasting_tracker");
  EXPECT_EQ(tester->widget<FastingTrackerModal>(find::byType<FastingTrackerModal>()).initialPage, today());
  // The screen must be gone and not merely covered, because the redirect removes every earlier
  // route.
  EXPECT_FALSE(tester->any(find::byType<RamadanScreen>()));
}

TEST_F(RamadanScreenTest, TheLiveActivitySwitchFollowsTheServiceAndStoresTheLaunchChoice) {
  prepare(DateTime::local(2026, 3, 2, 12, 0));
  // Flag off: no switch row, even where the system supports it.
  show(RamadanScreen());
  EXPECT_FALSE(tester->any(find::byType<RamadanLiveActivityBanner>()));

  FeatureFlagManager::setOverride(FeatureFlag::fastingLiveActivityEst2026, true);
  // The service gets its own dependencies and a fake host that answers its background-task calls,
  // so the toggles can run to their end in the test. All of this has to be in place before the
  // screen is shown again, because the screen queries the service as it starts.
  RamadanLiveActivityService::Dependencies d;
  d.isFeatureEnabled = [](FeatureFlag) { return true; };
  d.unknownLocationText = [] { return runtime::Future<std::string>::value("Unknown Location"); };
  RamadanLiveActivityService::resetForTesting(d);
  platform::testing::FakeHostChannel host(RamadanLiveActivityService::kChannel);
  host.answer("scheduleBackgroundTask", true);
  host.answer("cancelBackgroundTasks", nullptr);
  // Showing an empty box first removes the old screen, so the next one starts with a new state and
  // asks for support again.
  tester->pumpWidget(ui::SizedBox({}));
  show(RamadanScreen());
  ASSERT_TRUE(tester->any(find::bySemanticsLabel(en->ramadanLiveActivityTitle())) ||
              tester->any(find::text(en->ramadanLiveActivityTitle())));
  // This reference stays valid for the rest of the test, as the service is not reset again before
  // TearDown.
  auto& service = RamadanLiveActivityService::instance();
  EXPECT_FALSE(service.isActive());
  tester->tap(find::byType<ZandrelSwitch>());
  // The toggle is asynchronous, so the service and the stored choice are read only after it has
  // settled.
  settle();
  EXPECT_TRUE(service.isActive());
  EXPECT_EQ(prefs->getBool("shouldActivateLiveActivityOnLaunch"), true);
  // The user ends it from the lock screen: the next resume shows it off.
  for (const auto& r : platform::LiveActivitySystem::list()) platform::LiveActivitySystem::end(r.id);
  // Pausing first makes the following resume a real change of state, which fires the screen's
  // lifecycle handler and its sync.
  tester->setAppLifecycleState(ui::AppLifecycleState::paused);
  tester->setAppLifecycleState(ui::AppLifecycleState::resumed);
  settle();
  EXPECT_FALSE(service.isActive());
  // On and off once more: this shows that the switch still works after an outside end, and that
  // switching off stores false for the next launch.
  tester->tap(find::byType<ZandrelSwitch>());
  settle();
  EXPECT_TRUE(service.isActive());
  tester->tap(find::byType<ZandrelSwitch>());
  settle();
  EXPECT_FALSE(service.isActive());
  EXPECT_EQ(prefs->getBool("shouldActivateLiveActivityOnLaunch"), false);

  // A system without Live Activities: no row.
  platform::LiveActivitySystem::setEnabled(false);
  tester->pumpWidget(ui::SizedBox({}));
  show(RamadanScreen());
  EXPECT_FALSE(tester->any(find::text(en->ramadanLiveActivityTitle())));
}

}  // namespace
}  // namespace tessarin
