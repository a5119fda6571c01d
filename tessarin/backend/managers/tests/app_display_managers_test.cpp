/*
 * Checks the theme, banner, share-prompt and system-gesture managers against an in-memory
 * preference store, a settable clock and a fake host channel. The fixture pins the device zone to
 * London, so the expected wall times hold on a machine in any zone. Much of the work is deferred
 * or stored without waiting, so the tests run the loop until idle before they look at the store.
 * Some managers keep static state, which is put back so that one case does not leak into the next.
 */
#include "tessarin/backend/managers/app_display_managers.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/testing/fake_host.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
using platform::PrefValue;

// The zone and the transitions switch are process-wide, so TearDown restores both.
class DisplayManagersTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    savedZone_ = &core::TimeZone::device();
    core::TimeZone::setDevice(core::TimeZone::get("Europe/London"));
  }
  void TearDown() override {
    core::TimeZone::setDevice(*savedZone_);
    ThemeTransitionService::setThemeTransitionsEnabled(true);
    // Runs what is still queued while the fixture's store and loop exist, before the base class
    // takes them down.
    loop.runUntilIdle();
    TelemetryTest::TearDown();
  }
  // Replaces the whole store, with nothing carried over. The fixture's prefs moves along with the
  // global instance, so the assertions read the store that the managers write.
  void useStore(std::map<std::string, PrefValue> values) {
    prefs = platform::SharedPreferences::inMemory(std::move(values));
    platform::SharedPrefs::setInstance(prefs);
  }
  const core::TimeZone* savedZone_ = nullptr;
};

// A prayer day with hand-set answers; a case changes only the fields it is about.
struct FixedDay : ThemePrayerSource {
  DateTime maghrib, sunrise;
  bool fajr = false;
  PrayerPageTheme theme = PrayerPageTheme::AUTO;
  DateTime maghribToday() const override { return maghrib; }
  DateTime sunriseToday() const override { return sunrise; }
  bool currentPrayerIsFajr() const override { return fajr; }
  PrayerPageTheme pageTheme() const override { return theme; }
};

TEST_F(DisplayManagersTest, NightAndFajrLooks) {
  FixedDay day;
  day.maghrib = DateTime::local(2026, 1, 1, 19, 30);
  day.sunrise = DateTime::local(2026, 1, 1, 6, 10);
  // Night wraps around midnight: 21:00 is after the 19:30 maghrib and 05:00 is before the 06:10
  // sunrise, while 12:00 lies between sunrise and maghrib. The same day's two times serve both
  // ends.
  EXPECT_TRUE(ThemeManager::isCurrentlyNight(day, DateTime::local(2026, 1, 1, 21)));
  EXPECT_TRUE(ThemeManager::isCurrentlyNight(day, DateTime::local(2026, 1, 1, 5)));
  EXPECT_FALSE(ThemeManager::isCurrentlyNight(day, DateTime::local(2026, 1, 1, 12)));

  ThemeManager theme(PrayerPageTheme::AUTO);
  int notified = 0;
  auto id = theme.addListener([&] { ++notified; });
  theme.checkIsNight(day, DateTime::local(2026, 1, 1, 21));
  EXPECT_FALSE(theme.isNight());  // deferred past the current frame
  loop.runUntilIdle();
  EXPECT_TRUE(theme.isNight());
  // The deferred change reaches the listener as a single notification.
  EXPECT_EQ(notified, 1);
  theme.removeListener(id);

  day.fajr = true;
  // A page theme fixed to NIGHT wins over the Fajr look even during Fajr; DAY lets it through.
  day.theme = PrayerPageTheme::NIGHT;
  EXPECT_FALSE(ThemeManager::shouldShowFajrTheme(day));
  day.theme = PrayerPageTheme::DAY;
  EXPECT_TRUE(ThemeManager::shouldShowFajrTheme(day));
  day.fajr = false;
  // The override shows the Fajr look although the current prayer is no longer Fajr.
  ThemeManager::setFajrThemeOverrideEnabled(true);
  EXPECT_TRUE(ThemeManager::shouldShowFajrTheme(day));
  loop.runUntilIdle();
  EXPECT_EQ(prefs->getBool("fajrThemeOverrideEnabled"), true);
  // The override is static and would otherwise stay on for later cases.
  ThemeManager::setFajrThemeOverrideEnabled(false);
  theme.toggleDoNotDisturb(true);
  // Passing true twice leaves it on: the argument is the new state, not a request to flip it.
  theme.toggleDoNotDisturb(true);
  EXPECT_TRUE(theme.doNotDisturb());
  // A manager built with NIGHT is night at once, without waiting for checkIsNight and the loop.
  EXPECT_TRUE(ThemeManager(PrayerPageTheme::NIGHT).isNight());
}

TEST_F(DisplayManagersTest, TransitionsAndTheLastLook) {
  ThemeTransitionService::initializeOverrideState();
  EXPECT_TRUE(ThemeTransitionService::themeTransitionsEnabled());
  useStore({{"themeTransitionsEnabled", false}});
  ThemeTransitionService::initializeOverrideState();
  EXPECT_FALSE(ThemeTransitionService::themeTransitionsEnabled());
  // Nothing is saved in this store yet, which reads as no look at all and not as a pair of false
  // values.
  EXPECT_FALSE(ThemeTransitionService::loadLastTheme());
  ThemeTransitionService::saveLastTheme(true, false);
  // The loop is not run in between, so a saved look must be readable straight away.
  EXPECT_EQ(ThemeTransitionService::loadLastTheme(), std::make_pair(true, false));
  platform::SharedPrefs::reset();
  EXPECT_THROW(ThemeTransitionService::initializeOverrideState(), core::StateError);
  // Puts a store back, since TearDown still uses the transition service.
  useStore({});
}

TEST_F(DisplayManagersTest, BannerState) {
  useStore({{"dismissedPartnerBanners", std::string(R"(["a", 3])")}, {"isWatchSetupComplete", true}});
  BannerStateManager banners;
  // The number in the stored array is kept as the text "3"; it is neither dropped nor a reason to
  // reject the list.
  EXPECT_EQ(banners.dismissedPartnerBanners(), (std::vector<std::string>{"a", "3"}));
  EXPECT_TRUE(banners.value(BannerStateManager::Flag::isWatchSetupComplete));
  // Neither this flag nor the next is stored, yet they read differently: the default belongs to
  // the flag.
  EXPECT_TRUE(banners.value(BannerStateManager::Flag::showWidgetIssueWarningBanner));
  EXPECT_FALSE(banners.value(BannerStateManager::Flag::orvessaSetupCardDismissed));
  // An object in place of an array, or text that is not JSON, gives an empty list and no error.
  for (const char* stored : {R"({"a": 1})", "not json", ""}) {
    useStore({{"dismissedPartnerBanners", std::string(stored)}});
    EXPECT_TRUE(BannerStateManager().dismissedPartnerBanners().empty()) << stored;
  }
  useStore({});
  BannerStateManager fresh;
  fresh.dismiss(BannerStateManager::Flag::orvessaSetupCardDismissed);
  fresh.dismissPartnerBanner("campaign");
  loop.runUntilIdle();
  EXPECT_EQ(prefs->getBool("orvessaSetupCardDismissed"), true);
  EXPECT_EQ(prefs->getString("dismissedPartnerBanners"), R"(["campaign"])");
  fresh.reset(BannerStateManager::Flag::orvessaSetupCardDismissed);
  fresh.resetPartnerBanners();
  loop.runUntilIdle();
  // A reset removes the key and does not store false, so the flag goes back to its default.
  EXPECT_FALSE(prefs->containsKey("orvessaSetupCardDismissed"));
  EXPECT_EQ(fresh.revision(), 2);
}

TEST_F(DisplayManagersTest, SharePromptsTakeTurnsEveryThirtyDays) {
  // Noon UTC is 13:00 in London in June. Item 0 has been due since 18:00 the day before, so the
  // first manager takes its turn as it is built.
  loop.setWallClock(DateTime::utc(2026, 6, 1, 12));
  ShareManager first(0, DateTime::local(2026, 5, 31, 18));
  loop.runUntilIdle();
  // Item 0 is the banner: it sets shareBannerVisible, leaves the modal alone and passes the turn
  // to item 1.
  EXPECT_FALSE(first.shareModalDue());
  EXPECT_EQ(prefs->getBool("shareBannerVisible"), true);
  EXPECT_EQ(prefs->getInt("nextShareItem"), 1);
  EXPECT_EQ(prefs->getString("showNextDialogDate"), "2026-07-01 13:00:00.000");
  // Not due yet: nothing changes.
  ShareManager early(1, first.nextShareDate());
  EXPECT_FALSE(early.shareModalDue());
  // This is 01:00 on 2 July in London, past the stored 1 July 13:00, so item 1 falls due. It is
  // the modal, and the turn wraps back to 0.
  loop.setWallClock(DateTime::utc(2026, 7, 2));
  ShareManager second(1, first.nextShareDate());
  loop.runUntilIdle();
  EXPECT_TRUE(second.shareModalDue());
  EXPECT_EQ(prefs->getInt("nextShareItem"), 0);
  // Thirty days of seconds across the autumn change: an hour earlier on the wall.
  loop.setWallClock(DateTime::utc(2026, 10, 10, 11));  // 12:00 BST
  ShareManager autumn(0, DateTime::local(2026, 10, 1));
  // 11:00 UTC on 10 October plus 30 × 86,400 seconds is 11:00 UTC on 9 November. London is back on
  // UTC by then, so the wall shows 11:00, not 12:00.
  EXPECT_EQ(autumn.nextShareDate().toString(), "2026-11-09 11:00:00.000");
}

TEST_F(DisplayManagersTest, BannerVisibility) {
  loop.setWallClock(DateTime::utc(2026, 6, 10, 12));
  // A next date in 2027 keeps the share prompt from falling due while banners are tested.
  ShareManager share(0, DateTime::local(2027, 1, 1));
  auto now = DateTime::now();
  struct Case {
    std::map<std::string, PrefValue> values;
    bool shown;
  };
  // A dismissal still hides the banner after 47 hours but no longer after 49. A tap is stored with
  // its year, so under the 2026 clock the 2025 tap has no effect.
  const Case cases[] = {
      {{}, true},
      {{{"bannerLastDismissed-qibla", now.subtract(Duration::hours(47)).toIso8601String()}}, false},
      {{{"bannerLastDismissed-qibla", now.subtract(Duration::hours(49)).toIso8601String()}}, true},
      {{{"bannerOnTap-qibla-2026", true}}, false},
      {{{"bannerOnTap-qibla-2025", true}}, true},
  };
  // One manager serves these cases while the store changes under it, so shouldShowBanner has to
  // read the store at the call.
  for (const auto& c : cases) {
    useStore(c.values);
    EXPECT_EQ(await(share.shouldShowBanner("qibla")), c.shown);
  }
  useStore({{"bannerLastDismissed-qibla", std::string("yesterday")}});
  auto failing = share.shouldShowBanner("qibla");
  // The future has to finish before get() can hand out its error.
  loop.runUntilIdle();
  EXPECT_THROW(failing.get(), core::FormatError);
  useStore({});
  share.onTapBanner("prayer");
  share.dismissBanner("tracker");
  loop.runUntilIdle();
  EXPECT_EQ(prefs->getBool("bannerOnTap-prayer-2026"), true);
  // The clock is the one set above, so the stored time can be compared exactly with now.
  EXPECT_EQ(prefs->getString("bannerLastDismissed-tracker"), now.toIso8601String());
}

TEST_F(DisplayManagersTest, SystemGestures) {
  // No fake host is listening yet, so the call finds no plugin; that gives false and a debug line,
  // not an exception.
  EXPECT_FALSE(await(SystemGesturesService::setDefersBottomEdge(true)));
  EXPECT_TRUE(logged(LogLevel::debug, "Bottom-edge gesture deferral unavailable: platform::MissingPluginException"));
  platform::testing::FakeHostChannel host(SystemGesturesService::kChannel);
  // A refusal without a reason is logged as an invalid response; with a reason, as below, the log
  // carries the host's own word.
  host.answer("setLocksInterfaceOrientation", {{"applied", false}});
  EXPECT_FALSE(await(SystemGesturesService::setLocksInterfaceOrientation(true)));
  EXPECT_TRUE(logged(LogLevel::debug, "Interface orientation lock unavailable: invalid_native_response"));
  host.answer("setLocksInterfaceOrientation", {{"applied", false}, {"reason", "no_window"}});
  EXPECT_FALSE(await(SystemGesturesService::setLocksInterfaceOrientation(true)));
  EXPECT_TRUE(logged(LogLevel::debug, "Interface orientation lock unavailable: no_window"));
  host.answer("setDefersBottomEdge", {{"applied", true}});
  EXPECT_TRUE(await(SystemGesturesService::setDefersBottomEdge(true)));
  EXPECT_EQ(host.calls().back().arguments.dump(), R"({"defers":true})");
  // An error from the host also gives false, but is logged as a warning, unlike the refusals
  // above.
  host.fail("setDefersBottomEdge", "busy");
  EXPECT_FALSE(await(SystemGesturesService::setDefersBottomEdge(false)));
  EXPECT_TRUE(logged(LogLevel::warning, "Bottom-edge gesture deferral failed (busy)"));
  EXPECT_EQ(ZandrelLogger::logs().back().category, "👆 [SYSTEM_GESTURES]");
}

}  // namespace
}  // namespace tessarin
