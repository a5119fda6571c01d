// The v9 pages' day of prayer times: London without a stored place, the stored place's label,
// the kept day until midnight, the day after by the calendar, the timelapse minutes and the themes.

#include <gtest/gtest.h>

#include "core/time_zone.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/screens/onboarding_v9/day/onboarding_prayer_day_v9.h"
#include "tessarin/screens/onboarding_v9/onboarding_v9_london_times.h"
#include "tessarin/testing/prayer_manager_test_support.h"

namespace tessarin {
namespace {

using core::DateTime;

// Each case starts at 10:00 UTC on 21 June 2026 with an empty in-memory store and no kept day,
// which would otherwise leak from case to case because it lives as long as the process. The
// manager has coordinates of its own while the store has none, so by default the pages show
// London's sample.
class PrayerDayV9 : public ::testing::Test {
 protected:
  runtime::TestLoop loop{DateTime::utc(2026, 6, 21, 10, 0)};
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> manager;
  void SetUp() override {
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    OnboardingPrayerDayV9::resetForTesting();
    PrayerTimeManagerSettings s;
    s.latitude = 21.4225;
    s.longitude = 39.8262;
    manager = std::make_shared<PrayerTimeManager>(s, testing::quietPrayerTimeDependencies(&revision));
  }
  void TearDown() override {
    manager.reset();
    OnboardingPrayerDayV9::resetForTesting();
    platform::SharedPrefs::reset();
  }
  // The writes are not awaited, so the cases rely on the in-memory store showing them at once.
  // Without a city only the coordinates are written, which leads to the coordinate label.
  void store(std::optional<std::string> city, double lat, double lng) {
    auto& p = platform::SharedPrefs::instance();
    if (city) runtime::unawaited(p.setString("cityName", *city));
    runtime::unawaited(p.setDouble("latitude", lat));
    runtime::unawaited(p.setDouble("longitude", lng));
  }
};

TEST_F(PrayerDayV9, TheLabelAndWhetherItIsTheDefault) {
  auto london = OnboardingPrayerDayV9::prepare(platform::SharedPrefs::instance(), *manager);
  EXPECT_EQ(london.city, "London");
  EXPECT_TRUE(london.isDefault);

  // The store now names London's coordinates while the manager keeps its own. Equal Fajr times
  // below therefore show that stored coordinates only decide whether there is a place, not which
  // times are used.
  store("London - default", 51.509865, -0.118092);
  auto stored = OnboardingPrayerDayV9::prepare(platform::SharedPrefs::instance(), *manager);
  EXPECT_EQ(stored.city, "London");
  EXPECT_TRUE(stored.isDefault);
  // The manager's own times (its coordinates), not London's sample.
  EXPECT_EQ(stored.times.fajr(), manager->getPrayerTimes().fajr());

  OnboardingPrayerDayV9::resetForTesting();
  // A new store is needed to get rid of the city name. The label then rounds 21.42 and 39.83 to
  // one decimal each.
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  store(std::nullopt, 21.42, 39.83);
  auto unnamed = OnboardingPrayerDayV9::prepare(platform::SharedPrefs::instance(), *manager);
  EXPECT_EQ(unnamed.city, "21.4, 39.8");
  EXPECT_FALSE(unnamed.isDefault);
}

TEST_F(PrayerDayV9, TheKeptDayLastsUntilMidnight) {
  auto first = OnboardingPrayerDayV9::forToday(platform::SharedPrefs::instance(), *manager);
  // The Hanafi rule puts Asr later, so a rebuilt day would show a different Asr. An equal one
  // proves that the kept day was returned.
  manager->setMadhab(mirvex::Madhab::hanafi);
  auto again = OnboardingPrayerDayV9::forToday(platform::SharedPrefs::instance(), *manager);
  EXPECT_EQ(again.times.asr(), first.times.asr());
  loop.setWallClock(DateTime::utc(2026, 6, 22, 10, 0));
  auto tomorrow = OnboardingPrayerDayV9::forToday(platform::SharedPrefs::instance(), *manager);
  EXPECT_NE(tomorrow.times.fajr().day(), first.times.fajr().day());
}

TEST_F(PrayerDayV9, TimelapseMinutesRunFromFajrsMidnightToTheNextFajr) {
  auto day = OnboardingPrayerDayV9::prepare(platform::SharedPrefs::instance(), *manager);
  auto t = day.timelapseDay();
  const auto& f = day.times.fajr();
  EXPECT_EQ(t.of(TimelapsePrayer::fajr), f.hour() * 60 + f.minute());
  // Strictly ascending minutes are what the timelapse's search for the current and next prayer
  // depends on.
  for (size_t i = 1; i < t.minutes.size(); ++i) EXPECT_GT(t.minutes[i], t.minutes[i - 1]);
  EXPECT_GT(day.lengthMinutes(), 1440);
  EXPECT_EQ(t.nextFajr, day.lengthMinutes());
  EXPECT_GT(day.lengthMinutes(), t.of(TimelapsePrayer::isha));

  // The themes are checked a minute to either side of Fajr and a minute after Maghrib. The moments
  // before and after Fajr both precede sunrise, yet only the later one has Fajr's theme.
  EXPECT_EQ(day.themeAt(f.add(core::Duration::minutes(1))), TimelapseTheme::fajr);
  EXPECT_EQ(day.themeAt(day.times.dhuhr()), TimelapseTheme::day);
  EXPECT_EQ(day.themeAt(day.times.maghrib().add(core::Duration::minutes(1))), TimelapseTheme::night);
  EXPECT_EQ(day.themeAt(f.add(core::Duration::minutes(-1))), TimelapseTheme::night);
}

TEST_F(PrayerDayV9, LondonsNextFajrIsTheCalendarsDayAfterOnTheNightsTheClocksChange) {
  // 24 hours on from late on these nights lands two days on (spring) or on the same day (autumn).
  const core::TimeZone& saved = core::TimeZone::device();
  // The sample takes its date from the device's local calendar, so the zone has to be London's for
  // these clock changes to matter.
  core::TimeZone::setDevice(core::TimeZone::get("Europe/London"));
  struct Case {
    const char* when;
    DateTime at, dayAfter;
  };
  // 24 hours after 23:30 on 28 March is 00:30 on the 30th, as the 29th has only 23 hours. 24 hours
  // after 00:30 on 25 October is 23:30 on that same day, which has 25.
  const Case cases[] = {
      {"the evening before the clocks go forward", DateTime::local(2026, 3, 28, 23, 30), DateTime::local(2026, 3, 29)},
      {"the night the clocks go back", DateTime::local(2026, 10, 25, 0, 30), DateTime::local(2026, 10, 26)},
  };
  for (const auto& c : cases) {
    loop.setWallClock(c.at);
    // prepare builds anew on each pass, so the second case cannot be handed the first one's day.
    const auto day = OnboardingPrayerDayV9::prepare(platform::SharedPrefs::instance(), *manager);
    const auto expected = onboardingV9LondonTimes(c.dayAfter, manager->params()).fajr();
    EXPECT_EQ(day.nextFajr, expected) << c.when;
    // Shows that the case can fail: adding 24 hours really does lead to another Fajr on both
    // nights.
    EXPECT_NE(onboardingV9LondonTimes(c.at.add(core::Duration::days(1)), manager->params()).fajr(), expected) << c.when;
  }
  core::TimeZone::setDevice(saved);
}

// At Uelen 5 June's Fajr begins at 23:57 on the 4th: from it the pages show the 5th's day, as
// the prayers screen does, in Fajr's theme (the 4th's list would read it as its Isha, night),
// kept across midnight; the next Fajr is the 6th's.
TEST_F(PrayerDayV9, FromTheNextDaysFajrBeforeMidnightThePagesShowThatDay) {
  const core::TimeZone& saved = core::TimeZone::device();
  core::TimeZone::setDevice(core::TimeZone::get("Asia/Anadyr"));
  PrayerTimeManagerSettings s;
  s.latitude = 66.16;
  s.longitude = -169.8;
  // The fixture's manager is for another place, so it is replaced by one at the coordinates stored
  // below.
  manager = std::make_shared<PrayerTimeManager>(s, testing::quietPrayerTimeDependencies(&revision));
  store("Uelen", 66.16, -169.8);
  const auto fifth = manager->prayerTimesOn({2027, 6, 5}), sixth = manager->prayerTimesOn({2027, 6, 6});
  // The whole case rests on this Fajr falling on the evening before its own date; if it did not,
  // the rest would prove nothing, so the case stops here.
  ASSERT_EQ(fifth.fajr().toLocal().day(), 4);
  const DateTime at = fifth.fajr() + core::Duration::minutes(1);
  loop.setWallClock(at);
  const auto day = OnboardingPrayerDayV9::forToday(platform::SharedPrefs::instance(), *manager);
  EXPECT_EQ(day.times.fajr(), fifth.fajr());
  EXPECT_EQ(day.times.isha(), fifth.isha());
  // Seen from the 4th, this is two calendar days on: one to the prayer day being shown and one
  // more to the day after it.
  EXPECT_EQ(day.nextFajr, sixth.fajr());
  EXPECT_EQ(day.themeAt(at), TimelapseTheme::fajr);
  // Past midnight the calendar date catches up with the prayer day. The day to show is still the
  // 5th, so the date change alone must not replace it.
  loop.setWallClock(DateTime::local(2027, 6, 5, 0, 5));
  EXPECT_EQ(OnboardingPrayerDayV9::forToday(platform::SharedPrefs::instance(), *manager).times.fajr(), fifth.fajr());
  core::TimeZone::setDevice(saved);
}

}  // namespace
}  // namespace tessarin
