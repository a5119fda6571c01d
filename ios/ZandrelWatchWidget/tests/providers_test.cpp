/*
 * Runs each watch provider against a stored prayer record at a chosen moment and checks the
 * entries, the reload policy and the render record it leaves in the suite. A test sets the zone
 * and the record where it needs others than the fixture's, then starts the clock with `startAt`,
 * then makes the provider. Providers that wait for a location return a future, which `await`
 * brings to its end; the wave and the tracker grid return their timeline directly. Expected times
 * are mostly computed from the same record, not written out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ios/Shared/Style/day_helpers.h"
#include "ios/Shared/WidgetViews/wave_widget_views.h"
#include "ios/ZandrelWatchWidget/Providers/extra_prayers_watch_widget_provider.h"
#include "ios/ZandrelWatchWidget/Providers/next_prayer_widget_provider.h"
#include "ios/ZandrelWatchWidget/Providers/watch_current_prayer_provider.h"
#include "ios/ZandrelWatchWidget/Providers/watch_widget_provider.h"
#include "ios/ZandrelWatchWidget/complication_render.h"
#include "ios/ZandrelWatchWidget/tests/watch_test_support.h"

namespace ios::watch {
namespace {

constexpr auto kDay = core::Duration::seconds(86400);

// Every test begins with the Makkah record in the suite, and those about missing data remove it
// first. `at` gives a prayer's time on the fixture's day only; tomorrow's is taken with `day +
// kDay`.
class ProvidersTest : public test::WatchTest {
 protected:
  void SetUp() override {
    WatchTest::SetUp();
    writeWatchRecord(test::kMakkahRecord);
  }
  void TearDown() override {
    loop.reset();
    WatchTest::TearDown();
  }
  core::DateTime at(Prayer p) const { return timeOf(p, day); }
  std::optional<platform::DefaultsValue::Dictionary> record(const char* key) { return suite().getDictionary(key); }

  const core::DateTime day = local(2026, 6, 10, 0, 0);
  TimelineContext circular{WidgetFamily::accessoryCircular, {50, 50}, false};
  TimelineContext rectangular{WidgetFamily::accessoryRectangular, {170, 74}, false};
};

// --- current prayer ---

TEST_F(ProvidersTest, TheCurrentPrayerTimelineReloadsAtTheNextPrayerAnHourOnOrMidnight) {
  // The reload is the earliest of the next prayer, an hour on and midnight. At 23:30 midnight
  // comes before 00:30; forty minutes before Asr, Asr comes before the full hour; five minutes
  // after Dhuhr the hour comes first, at 65 minutes past Dhuhr.
  struct Case {
    core::DateTime now, reload;
  } cases[] = {
      {local(2026, 6, 10, 23, 30), local(2026, 6, 11, 0, 0)},
      {at(Prayer::asr) - core::Duration::seconds(40 * 60), at(Prayer::asr)},
      {at(Prayer::dhuhr) + core::Duration::seconds(5 * 60), at(Prayer::dhuhr) + core::Duration::seconds(65 * 60)},
  };
  for (const auto& c : cases) {
    startAt(c.now);
    CurrentPrayerWidgetProvider provider(ComplicationKind::currentPrayerCountdown, deniedLocation());
    const auto t = await(provider.getTimeline(circular));
    EXPECT_EQ(t.policy, TimelineReloadPolicy::after(c.reload)) << c.now.toIso8601String();
    EXPECT_FALSE(t.entries.front().isOnLockScreen);
    // One entry for now and one for each of the day's six times.
    EXPECT_EQ(t.entries.size(), 7u);
  }
  // The three runs wrote under one key, so this is the record of the last.
  const auto stored = record("watchDiagnostics.render.timeline.CurrentPrayerCountdownWidget");
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored->at("state").asString(), "content");
  EXPECT_EQ(stored->at("entry_count").asInt(), 7);
}

TEST_F(ProvidersTest, WithoutANextPrayerTimeTheCurrentPrayerReloadsInAnHour) {
  // A record that gives no day at all (its latitude no number): the schedule has no times.
  writeWatchRecord(R"({"latitude": "nan", "longitude": 15.65, "paramNum": 4})");
  // With no next time to aim at, the reload is plainly an hour on, 13:00. The record exists but
  // yields no times, so the state differs from the one for a missing record.
  startAt(local(2026, 6, 21, 12, 0));
  CurrentPrayerWidgetProvider provider(ComplicationKind::currentPrayerProgress, deniedLocation());
  const auto t = await(provider.getTimeline(circular));
  EXPECT_EQ(t.policy, TimelineReloadPolicy::after(local(2026, 6, 21, 13, 0)));
  EXPECT_EQ(*record("watchDiagnostics.render.timeline.CurrentPrayerProgressWidget")->at("state").asString(),
            "invalid_prayer_data");
}

TEST_F(ProvidersTest, WithoutARecordTheCurrentPrayerRetriesInFiveMinutes) {
  suite().remove(kSharedDefaultsKey);
  startAt(at(Prayer::asr));
  CurrentPrayerWidgetProvider provider(ComplicationKind::currentPrayerCountdown, deniedLocation());
  const auto timeline = provider.getTimeline(circular);
  // Without a record there is no wait for a location: the future is done before the loop has
  // moved. The clock stands at Asr and yet the entry says Dhuhr, which shows that it is the fixed
  // fallback and not a computed one.
  ASSERT_TRUE(timeline.isDone());
  EXPECT_EQ(timeline.get().policy, TimelineReloadPolicy::after(at(Prayer::asr) + core::Duration::seconds(300)));
  EXPECT_EQ(timeline.get().entries.at(0).currentPrayer, Prayer::dhuhr);
  EXPECT_EQ(*record("watchDiagnostics.render.timeline.CurrentPrayerCountdownWidget")->at("state").asString(),
            "no_phone_data");
  // A preview reads nothing and writes nothing.
  suite().remove("watchDiagnostics.render.timeline.CurrentPrayerCountdownWidget");
  const auto preview = provider.getSnapshot({WidgetFamily::accessoryCircular, {50, 50}, true});
  EXPECT_TRUE(preview.isPreview);
  EXPECT_FALSE(preview.isOnLockScreen);
  // The sample's period began half an hour before now, whatever the real prayer times are.
  EXPECT_EQ(preview.currentPrayerTime, at(Prayer::asr) - core::Duration::seconds(1800));
  EXPECT_FALSE(suite().contains("watchDiagnostics.render.snapshot.CurrentPrayerCountdownWidget"));
}

TEST_F(ProvidersTest, AFixWithinTheThreeSecondWaitIsUsedALaterOneIsNot) {
  // Makkah half an hour after Dhuhr is London's morning: a fix in London turns the prayer in force.
  struct Case {
    int64_t fixAfterMs;
    Prayer current;
  } cases[] = {{2000, Prayer::sunrise}, {4000, Prayer::dhuhr}};
  for (const auto& c : cases) {
    // The first case leaves London's position in the suite and in the shared manager. Unless both
    // are cleared, the second case would start in London and its late fix would prove nothing.
    for (const char* key : {"Latitude", "Longitude", "LocationFound", "LocationStored", "City"}) suite().remove(key);
    resetSharedPrayerTimeManagerForTesting();
    startAt(at(Prayer::dhuhr) + core::Duration::seconds(30 * 60));
    auto london = std::make_shared<WidgetLocationManager>(std::make_shared<SettingWatchLocationDevice>(WatchLocationSetting{
        .authorization = platform::LocationAuthorization::authorizedWhenInUse,
        .position = platform::Position{.latitude = 51.5074, .longitude = -0.1278},
        .fixAfterMs = c.fixAfterMs,
        .error = std::nullopt}));
    CurrentPrayerWidgetProvider provider(ComplicationKind::currentPrayerCountdown, london);
    const auto timeline = provider.getTimeline(circular);
    // One millisecond before the limit only the fix at 2000 ms has finished the timeline. At 3000
    // ms the other case is done too, but still with Makkah's prayer.
    loop->advance(core::Duration::milliseconds(2999));
    EXPECT_EQ(timeline.isDone(), c.fixAfterMs < 3000);
    loop->advance(core::Duration::milliseconds(1));
    ASSERT_TRUE(timeline.isDone());
    EXPECT_EQ(timeline.get().entries.front().currentPrayer, c.current) << c.fixAfterMs;
    // Brings the clock to 5 s, past the fix at 4 s, which is stored although its timeline has
    // already been answered.
    loop->advance(core::Duration::seconds(2));
    EXPECT_EQ(suite().getDouble("Latitude"), 51.5074);  // the late fix serves the next run
  }
}

// --- the wave ---

NineTimes nine(std::initializer_list<std::pair<Prayer, core::DateTime>> times) {
  NineTimes out;
  for (const auto& [p, t] : times) out[size_t(index(p))] = t;
  return out;
}

TEST_F(ProvidersTest, TheWatchWaveOpensTheDayAQuarterOfAnHourBeforeSunrise) {
  const auto d0 = local(2026, 6, 10, 0, 0);
  // Hours count from the midnight of the day at `dayOffset`, so `h(0, 10)` is 10:00 on the 10th
  // and `h(1, 2)` is 02:00 on the 11th.
  auto h = [&](int dayOffset, int hour, int minute = 0) {
    return d0 + core::Duration::seconds(dayOffset * 86400 + hour * 3600 + minute * 60);
  };
  // Midnight and the last third belong to the evening before them, so they are filed under day `o`
  // though they fall on the next date.
  auto dayOf = [&](int o) {
    return nine({{Prayer::fajr, h(o, 4, 30)},
                 {Prayer::sunrise, h(o, 6)},
                 {Prayer::dhuhr, h(o, 12)},
                 {Prayer::asr, h(o, 15)},
                 {Prayer::maghrib, h(o, 18)},
                 {Prayer::isha, h(o, 19, 30)},
                 {Prayer::midnight, h(o + 1, 0)},
                 {Prayer::lastThirdOfNight, h(o + 1, 2)}});
  };
  const auto Y = dayOf(-1), T = dayOf(0), M = dayOf(1);
  // The day's wave runs from 05:45 to 19:00, 795 minutes: sunrise at 06:00 is 15/795 = 0.0189 and
  // Dhuhr at 12:00 is 375/795 = 0.4717. The night's runs from 17:00 to 07:00, 840 minutes: Maghrib
  // is 60/840 = 0.0714 and midnight 420/840 = 0.5. The flag tells the five prayers from the other
  // times and not the past from the future: Dhuhr is already filled at 10:00. At 18:10 the day's
  // wave still stands, since the night's takes over at 18:15.
  struct Case {
    core::DateTime at;
    bool night;
    std::vector<std::pair<double, bool>> dots;
  } cases[] = {
      {h(0, 10), false, {{0.0189, false}, {0.4717, true}, {0.6981, true}, {0.9245, true}}},
      {h(0, 21), true, {{0.0714, true}, {0.1786, true}, {0.5, false}, {0.6429, false}, {0.8214, true}, {0.9286, false}}},
      {h(0, 18, 10), false, {{0.0189, false}, {0.4717, true}, {0.6981, true}, {0.9245, true}}},
  };
  for (const auto& c : cases) {
    const auto wave = waveData(c.at, Y, T, M, kWatchWaveRule);
    EXPECT_EQ(wave.isNight, c.night);
    ASSERT_EQ(wave.breakpoints.size(), c.dots.size());
    for (size_t i = 0; i < c.dots.size(); ++i) {
      // The expected fractions are rounded to four places, so half a unit of the last place is
      // allowed.
      EXPECT_NEAR(wave.breakpoints[i].location, c.dots[i].first, 5e-5) << i;
      EXPECT_EQ(wave.breakpoints[i].isFilled, c.dots[i].second) << i;
    }
  }
  // The night after the day: Maghrib + 15 minutes.
  EXPECT_TRUE(waveData(h(0, 18, 15), Y, T, M, kWatchWaveRule).isNight);
}

TEST_F(ProvidersTest, TheWaveTimelineIsTwentyThreeEntriesAndItsDotsMeetTheFilledLine) {
  startAt(local(2026, 6, 10, 10, 0));
  ExtraPrayersWatchWidgetProvider provider(deniedLocation());
  const auto t = provider.getTimeline(rectangular);
  ASSERT_EQ(t.entries.size(), 23u);
  EXPECT_TRUE(std::is_sorted(t.entries.begin(), t.entries.end(),
                             [](const auto& a, const auto& b) { return a.date < b.date; }));
  // Dhuhr comes after 11:00.
  ASSERT_GT(at(Prayer::dhuhr), local(2026, 6, 10, 11, 0));
  EXPECT_EQ(t.policy, TimelineReloadPolicy::after(local(2026, 6, 10, 11, 0)));
  for (const auto& e : t.entries) EXPECT_FALSE(e.isOnLockScreen);
  // At Dhuhr the line the view fills (from sunrise − 900 s) ends at the Dhuhr dot.
  const auto dhuhr = std::find_if(t.entries.begin(), t.entries.end(), [&](const auto& e) { return e.date == at(Prayer::dhuhr); });
  ASSERT_NE(dhuhr, t.entries.end());
  ASSERT_EQ(dhuhr->waveBreakpoints.size(), 4u);
  // The provider places the dots and the view works out the filled part, each by its own code;
  // this holds the two to the same window. Index 1 is Dhuhr, as the day's dots are sunrise, Dhuhr,
  // Asr and Maghrib.
  EXPECT_NEAR(WaveWindow::of(*dhuhr, kWatchDayWaveLead).progress, dhuhr->waveBreakpoints[1].location, 1e-9);
  EXPECT_EQ(*record("watchDiagnostics.render.timeline.ZandrelWaveWatchWidget")->at("entry_count").asInt(), 23);
  // The Hijri day turns at Maghrib + 15 minutes.
  const auto after = provider.getPrayerTimeEntry(at(Prayer::maghrib) + core::Duration::seconds(15 * 60), *decodeHostData(test::kMakkahRecord),
                                                 rectangular, false);
  EXPECT_TRUE(after.hijriDateInfo.shouldIncrementDay);
  // Ten minutes after Maghrib the Hijri day has not turned yet; at exactly fifteen, above, it has.
  EXPECT_FALSE(provider.getPrayerTimeEntry(at(Prayer::maghrib) + core::Duration::seconds(10 * 60), *decodeHostData(test::kMakkahRecord),
                                           rectangular, false)
                   .hijriDateInfo.shouldIncrementDay);
}

// The missing record shows differently by call: the timeline gives one entry without data and
// tries again in five minutes, while the snapshot still has something to draw. The preview is
// asked for with the record gone too, so its London sample doesn't depend on one, and it is never
// reloaded.
TEST_F(ProvidersTest, TheWaveWithoutARecordOrInThePreview) {
  suite().remove(kSharedDefaultsKey);
  startAt(local(2026, 6, 10, 10, 0));
  ExtraPrayersWatchWidgetProvider provider(deniedLocation());
  const auto t = provider.getTimeline(rectangular);
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_FALSE(t.entries[0].hasData);
  EXPECT_EQ(t.policy, TimelineReloadPolicy::after(local(2026, 6, 10, 10, 5)));
  EXPECT_TRUE(provider.getSnapshot(rectangular).hasData);
  const auto preview = provider.getTimeline({WidgetFamily::accessoryRectangular, {170, 74}, true});
  EXPECT_EQ(preview.entries.at(0).cityName, "London");
  EXPECT_EQ(preview.policy, TimelineReloadPolicy::never());
}

// --- today's prayers ---

TEST_F(ProvidersTest, TodaysPrayersAfterIshaAndDuringDuha) {
  // In both cases the last entry is not later than now, so "at end" gives way to a fixed time.
  // After Isha the six further entries are the day's own, already past, and the reload waits for
  // midnight. In Duha sunrise still counts as the prayer in force, the entry for now stands alone,
  // and the reload is at Dhuhr.
  struct Case {
    core::DateTime now;
    size_t entries;
    Prayer current, next;
    core::DateTime reload;
  } cases[] = {
      {at(Prayer::isha) + core::Duration::seconds(30 * 60), 7, Prayer::isha, Prayer::fajr, local(2026, 6, 11, 0, 0)},
      {at(Prayer::duha) + core::Duration::seconds(5 * 60), 1, Prayer::sunrise, Prayer::dhuhr, at(Prayer::dhuhr)},
  };
  for (const auto& c : cases) {
    startAt(c.now);
    WatchWidgetProvider provider(deniedLocation());
    const auto t = await(provider.getTimeline(rectangular));
    ASSERT_EQ(t.entries.size(), c.entries);
    EXPECT_EQ(t.entries[0].currentPrayer, c.current);
    EXPECT_EQ(t.entries[0].nextPrayer, c.next);
    EXPECT_EQ(t.policy, TimelineReloadPolicy::after(c.reload));
  }
  // After Isha: the day's six in table order, the entry at Isha pointing at tomorrow's Fajr.
  startAt(at(Prayer::isha) + core::Duration::seconds(30 * 60));
  WatchWidgetProvider provider(deniedLocation());
  const auto t = await(provider.getTimeline(rectangular));
  const Prayer order[] = {Prayer::fajr, Prayer::sunrise, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha};
  // Entry 0 is the one for now, so the prayers start at index 1.
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(t.entries[i + 1].date, at(order[i])) << i;
  EXPECT_EQ(t.entries[6].nextPrayerTime, timeOf(Prayer::fajr, day + kDay));
  EXPECT_EQ(t.entries[0].city, "");  // no fix and no stored city
  // In the morning the timeline ends after now: "at end" stands.
  startAt(at(Prayer::fajr) + core::Duration::seconds(5 * 60));
  EXPECT_EQ(await(provider.getTimeline(rectangular)).policy, TimelineReloadPolicy::atEnd());
}

// The snapshot's city comes from the stored "City" if there is one, else from the record, and
// without a record it is the fallback's "Location".
TEST_F(ProvidersTest, TodaysPrayersSnapshotCityAndTheNoDataEntries) {
  startAt(local(2026, 6, 10, 12, 30));
  WatchWidgetProvider provider(deniedLocation());
  EXPECT_EQ(provider.getSnapshot(rectangular).city, "Makkah");
  suite().set("City", "Medina");
  EXPECT_EQ(provider.getSnapshot(rectangular).city, "Medina");
  suite().remove(kSharedDefaultsKey);
  const auto snapshot = provider.getSnapshot(rectangular);
  EXPECT_EQ(snapshot.city, "Location");
  EXPECT_FALSE(snapshot.isLocationFound);
  // The fallback puts the next prayer an hour after now: 12:30 gives 13:30.
  EXPECT_EQ(snapshot.nextPrayerTime, local(2026, 6, 10, 13, 30));
  const auto timeline = provider.getTimeline(rectangular);
  ASSERT_TRUE(timeline.isDone());
  // Snapshot and timeline share the fallback but pass a different flag: the snapshot says the
  // location isn't found, the timeline says it is. Its policy differs as well from the
  // current-prayer provider's five minutes, as it asks for no reload.
  EXPECT_TRUE(timeline.get().entries.at(0).isLocationFound);
  EXPECT_EQ(timeline.get().policy, TimelineReloadPolicy::never());
}

// --- next prayer ---

TEST_F(ProvidersTest, NextPrayerAtOneAndAtHalfPastTen) {
  // At 13:00 three prayers are still to come, so the timeline can run to its end. At 22:30 the
  // first entry names tomorrow's Fajr, but the six after it carry today's times, all past, so the
  // reload is set to midnight.
  struct Case {
    core::DateTime now;
    Prayer first;
    std::optional<core::DateTime> firstTime;
    std::vector<core::DateTime> upcoming;
    TimelineReloadPolicy policy;
  } cases[] = {
      {local(2026, 6, 10, 13, 0), Prayer::asr, at(Prayer::asr),
       {at(Prayer::asr), at(Prayer::maghrib), at(Prayer::isha)}, TimelineReloadPolicy::atEnd()},
      {local(2026, 6, 10, 22, 30), Prayer::fajr, timeOf(Prayer::fajr, day + kDay),
       {at(Prayer::fajr), at(Prayer::sunrise), at(Prayer::dhuhr), at(Prayer::asr), at(Prayer::maghrib), at(Prayer::isha)},
       TimelineReloadPolicy::after(local(2026, 6, 11, 0, 0))},
  };
  for (const auto& c : cases) {
    startAt(c.now);
    NextPrayerWidgetProvider provider(deniedLocation());
    const auto t = await(provider.getTimeline(circular));
    ASSERT_EQ(t.entries.size(), 1 + c.upcoming.size());
    EXPECT_EQ(t.entries[0].nextPrayer, c.first);
    EXPECT_EQ(t.entries[0].nextPrayerTime, c.firstTime);
    for (size_t i = 0; i < c.upcoming.size(); ++i) EXPECT_EQ(t.entries[i + 1].date, c.upcoming[i]) << i;
    EXPECT_EQ(t.policy, c.policy);
  }
  // The entry at Isha names tomorrow's Fajr.
  startAt(local(2026, 6, 10, 13, 0));
  NextPrayerWidgetProvider provider(deniedLocation());
  const auto t = await(provider.getTimeline(circular));
  EXPECT_EQ(t.entries.back().nextPrayer, Prayer::fajr);
  EXPECT_EQ(t.entries.back().nextPrayerTime, timeOf(Prayer::fajr, day + kDay));
  const auto stored = record("watchDiagnostics.render.timeline.NextPrayerTimeWidget");
  ASSERT_TRUE(stored);
  // These are the dictionary's four fields; the four on the next line is the number of entries,
  // now and three prayers.
  EXPECT_EQ(stored->size(), 4u);
  EXPECT_EQ(stored->at("entry_count").asInt(), 4);
  EXPECT_EQ(*stored->at("state").asString(), "content");
}

// Reykjavik, 22 June 2026: the evening before's Isha comes at 00:29. A timeline made after
// midnight names it next, its next entry is that Isha's, naming the Fajr, and it reloads then,
// not at the end of today's entries a day later.
TEST_F(ProvidersTest, NextPrayerFarNorthReloadsAtTheEveningBeforesIsha) {
  // The zone has to be set before any `local` below, so that those moments are Reykjavik's. The
  // expected times come from a second manager made of the same record; noon is passed so that the
  // day meant is beyond doubt.
  setDeviceZone("Atlantic/Reykjavik");
  const std::string record = R"({"latitude": 64.1466, "longitude": -21.9426, "cityName": "Reykjavik", "paramNum": 3})";
  writeWatchRecord(record.c_str());
  const auto schedule = makePrayerTimeManager(*decodeHostData(record));
  const auto isha = schedule.getAllPrayerTimes(local(2026, 6, 21, 12, 0))[index(Prayer::isha)];
  // Checks the premise: unless this Isha falls after 00:10 on the 22nd, the rest of the test would
  // not be about the evening before.
  ASSERT_TRUE(isha && *isha > local(2026, 6, 22, 0, 10));
  startAt(local(2026, 6, 22, 0, 10));
  NextPrayerWidgetProvider provider(deniedLocation());
  const auto t = await(provider.getTimeline(circular));
  EXPECT_EQ(t.entries.at(0).nextPrayer, Prayer::isha);
  EXPECT_EQ(t.entries.at(0).nextPrayerTime, isha);
  // Only now and that Isha: the 22nd's own prayers are left to the next timeline, which "at end"
  // asks for when the Isha begins.
  ASSERT_EQ(t.entries.size(), 2u);
  EXPECT_EQ(t.entries[1].date, *isha);
  EXPECT_EQ(t.entries[1].nextPrayer, Prayer::fajr);
  EXPECT_EQ(t.entries[1].nextPrayerTime, schedule.getAllPrayerTimes(local(2026, 6, 22, 12, 0))[index(Prayer::fajr)]);
  EXPECT_EQ(t.policy, TimelineReloadPolicy::atEnd());
}

// Uelen in June (UTC+12 at 169.8° W): the 5th's Fajr comes on the evening of the 4th. A timeline
// made after it names the 5th's sunrise next, and the entries after it are the 5th's prayers. The
// current-prayer complications' period is that Fajr from its own start (a ring from it, not from a
// day before), and their entries are the 5th's periods in time. Today's prayers list the 5th's
// times beside that Fajr, and its later entries are the 5th's, none in the past.
TEST_F(ProvidersTest, TheNextAndTheCurrentPrayerAfterTheNextDaysFajrBegunBeforeMidnight) {
  setDeviceZone("Asia/Anadyr");
  const std::string record =
      R"({"latitude": 66.16, "longitude": -169.8, "cityName": "Uelen", "paramNum": 5, "highLatitudeRule": 2})";
  writeWatchRecord(record.c_str());
  const auto fifth =
      makePrayerTimeManager(*decodeHostData(record)).getAllPrayerTimes(local(2027, 6, 5, 12, 0));
  ASSERT_TRUE(fifth[index(Prayer::fajr)] && fifth[index(Prayer::isha)]);
  const auto fajr = *fifth[index(Prayer::fajr)];
  // The premise again: the 5th's Fajr falls before the 5th begins, so the clock is still on the
  // 4th while the prayers are already the 5th's.
  ASSERT_LT(fajr, local(2027, 6, 5, 0, 0));
  startAt(fajr + core::Duration::seconds(30));
  NextPrayerWidgetProvider provider(deniedLocation());
  const auto t = await(provider.getTimeline(circular));
  // Now and the five prayers after Fajr; the Fajr in force gets no entry of its own here.
  ASSERT_EQ(t.entries.size(), 6u);
  EXPECT_EQ(t.entries[0].nextPrayer, Prayer::sunrise);
  EXPECT_EQ(t.entries[0].nextPrayerTime, fifth[index(Prayer::sunrise)]);
  const Prayer upcoming[] = {Prayer::sunrise, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha};
  for (size_t i = 0; i < std::size(upcoming); ++i) {
    EXPECT_EQ(t.entries[i + 1].date, fifth[index(upcoming[i])]) << i;
  }

  CurrentPrayerWidgetProvider current(ComplicationKind::currentPrayerProgress, deniedLocation());
  const auto c = await(current.getTimeline(circular));
  // One more than the next-prayer timeline, because the current-prayer one also has an entry at
  // the Fajr that began thirty seconds before the start.
  ASSERT_EQ(c.entries.size(), 7u);
  EXPECT_EQ(c.entries[0].currentPrayer, Prayer::fajr);
  EXPECT_EQ(c.entries[0].currentPrayerTime, fajr);
  EXPECT_EQ(c.entries[0].nextPrayer, Prayer::sunrise);
  EXPECT_EQ(c.entries[0].nextPrayerTime, fifth[index(Prayer::sunrise)]);
  EXPECT_FALSE(c.entries[0].isOnLockScreen);
  const Prayer order[] = {Prayer::fajr, Prayer::sunrise, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha};
  for (size_t i = 0; i < std::size(order); ++i) {
    SCOPED_TRACE(i);
    const auto& e = c.entries[i + 1];
    EXPECT_EQ(e.date, fifth[index(order[i])]);
    EXPECT_EQ(e.currentPrayer, order[i]);
    // Each entry stands at the very start of its own period, so its date and the prayer's time are
    // equal.
    EXPECT_EQ(e.currentPrayerTime, e.date);
  }

  WatchWidgetProvider todays(deniedLocation());
  const auto d = await(todays.getTimeline(rectangular));
  ASSERT_EQ(d.entries.size(), 6u);
  for (size_t i = 0; i < d.entries.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& e = d.entries[i];
    ASSERT_GE(e.prayerTimes.size(), 6u);
    for (size_t p = 0; p < 6; ++p) EXPECT_EQ(e.prayerTimes[p], fifth[p]) << p;
    // Entry 0 is now; entry 1 is sunrise, at index 0 of `upcoming`, and so on.
    if (i > 0) EXPECT_EQ(e.date, fifth[index(upcoming[i - 1])]);
  }
  EXPECT_EQ(d.entries[0].currentPrayer, Prayer::fajr);

  // The wave's list beside its names is the fifth's too, its neighbours a day on.
  ExtraPrayersWatchWidgetProvider wave(deniedLocation());
  const auto w = wave.getTimeline(rectangular);
  ASSERT_FALSE(w.entries.empty());
  const auto& first = w.entries[0];
  EXPECT_EQ(first.currentPrayer, Prayer::fajr);
  ASSERT_GE(first.prayerTimes.size(), 6u);
  for (size_t p = 0; p < 6; ++p) EXPECT_EQ(first.prayerTimes[p], fifth[p]) << p;
  // The wave's day before is the 4th, though the clock still shows the 4th: its neighbours are
  // counted from the day whose prayers are in force, not from the date.
  const auto fourth = makePrayerTimeManager(*decodeHostData(record)).getAllPrayerTimes(local(2027, 6, 4, 12, 0));
  for (size_t p = 0; p < 6; ++p) EXPECT_EQ(first.yesterPrayerTimes[p], fourth[p]) << p;
}

// Salekhard, 11 July 2027 (the default method): the 10th's Isha begins at 00:05. At 00:02 the
// moment is still in the 10th's prayers: today's prayers and the wave list the 10th's times
// beside its Maghrib (the wave's neighbours the 9th's and the 11th's), and the wave's next prayer
// is that Isha.
TEST_F(ProvidersTest, UntilTheDayBeforesIshaAfterMidnightTheListsAreThatDays) {
  // The reverse of the test above: here the date has moved on and the prayers have not. Three
  // days' times are made, because the wave's lists of the day before, the day and the day after
  // are each checked.
  setDeviceZone("Asia/Yekaterinburg");
  const std::string record =
      R"({"latitude": 66.5299, "longitude": 66.6019, "cityName": "Salekhard", "paramNum": 5, "highLatitudeRule": 2})";
  writeWatchRecord(record.c_str());
  const auto schedule = makePrayerTimeManager(*decodeHostData(record));
  const auto ninth = schedule.getAllPrayerTimes(local(2027, 7, 9, 12, 0));
  const auto tenth = schedule.getAllPrayerTimes(local(2027, 7, 10, 12, 0));
  const auto eleventh = schedule.getAllPrayerTimes(local(2027, 7, 11, 12, 0));
  const auto isha = tenth[index(Prayer::isha)];
  // At 00:02 the 10th's Isha has to be still ahead, or Maghrib would no longer be in force.
  ASSERT_TRUE(isha && *isha > local(2027, 7, 11, 0, 2));
  startAt(local(2027, 7, 11, 0, 2));

  WatchWidgetProvider todays(deniedLocation());
  const auto d = await(todays.getTimeline(rectangular));
  ASSERT_FALSE(d.entries.empty());
  EXPECT_EQ(d.entries[0].currentPrayer, Prayer::maghrib);
  ASSERT_GE(d.entries[0].prayerTimes.size(), 6u);
  for (size_t p = 0; p < 6; ++p) EXPECT_EQ(d.entries[0].prayerTimes[p], tenth[p]) << p;

  startAt(local(2027, 7, 11, 0, 2));  // the wait for a fix moved the clock on
  ExtraPrayersWatchWidgetProvider wave(deniedLocation());
  const auto w = wave.getTimeline(rectangular);
  // The entry for now is looked up by its date, so the test doesn't depend on the wave's list
  // beginning with it. The search result is checked before it is used.
  const auto now = std::find_if(w.entries.begin(), w.entries.end(),
                                [](const auto& e) { return e.date == local(2027, 7, 11, 0, 2); });
  ASSERT_NE(now, w.entries.end());
  const auto& first = *now;
  EXPECT_EQ(first.currentPrayer, Prayer::maghrib);
  EXPECT_EQ(first.currentPrayerTime, tenth[index(Prayer::maghrib)]);
  EXPECT_EQ(first.nextPrayer, Prayer::isha);
  // The next prayer is the 10th's Isha, a few minutes off, and not the 11th's a day later.
  EXPECT_EQ(first.nextPrayerTime, isha);
  ASSERT_GE(first.prayerTimes.size(), 6u);
  for (size_t p = 0; p < 6; ++p) {
    EXPECT_EQ(first.prayerTimes[p], tenth[p]) << p;
    EXPECT_EQ(first.yesterPrayerTimes[p], ninth[p]) << p;
    EXPECT_EQ(first.tmroPrayerTimes[p], eleventh[p]) << p;
  }
}

// The fallback names Dhuhr an hour from now, and the reload falls on that same moment: 13:00 gives
// 14:00. The future is done at once, as there is no location to wait for.
TEST_F(ProvidersTest, NextPrayerWithoutARecordReloadsAtTheFallbacksTime) {
  suite().remove(kSharedDefaultsKey);
  startAt(local(2026, 6, 10, 13, 0));
  NextPrayerWidgetProvider provider(deniedLocation());
  const auto t = provider.getTimeline(circular);
  ASSERT_TRUE(t.isDone());
  EXPECT_EQ(t.get().entries.at(0).nextPrayer, Prayer::dhuhr);
  EXPECT_EQ(t.get().policy, TimelineReloadPolicy::after(local(2026, 6, 10, 14, 0)));
  // A preview writes no record.
  suite().remove("watchDiagnostics.render.timeline.NextPrayerTimeWidget");
  (void)provider.getSnapshot({WidgetFamily::accessoryCircular, {50, 50}, true});
  // An empty suite also shows that the timeline run above left no key besides its render record,
  // which was just removed.
  EXPECT_TRUE(suite().keys().empty());
}

// --- the tracker grid ---

TEST_F(ProvidersTest, TheTrackerGridRecordsItsThreeStates) {
  // The grid's provider takes no location manager. With the record there, the count stored has to
  // match the entries returned.
  startAt(local(2026, 6, 10, 12, 30));
  WatchPrayerTrackerWidgetProvider provider;
  const auto t = provider.getTimeline(rectangular);
  const char* key = "watchDiagnostics.render.timeline.Prayer_Tracker_Grid_Widget";
  EXPECT_EQ(*record(key)->at("state").asString(), "content");
  EXPECT_EQ(record(key)->at("entry_count").asInt(), int64_t(t.entries.size()));
  suite().remove(kSharedDefaultsKey);
  (void)provider.getTimeline(rectangular);
  // The second run wrote over the first under the same key. The snapshot after it has a key of its
  // own, so neither hides the other.
  EXPECT_EQ(*record(key)->at("state").asString(), "no_phone_data");
  (void)provider.getSnapshot(rectangular);
  EXPECT_EQ(*record("watchDiagnostics.render.snapshot.Prayer_Tracker_Grid_Widget")->at("state").asString(),
            "no_phone_data");
}

}  // namespace
}  // namespace ios::watch
