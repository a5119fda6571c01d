/*
 * Tests how the fasting widget picks its phase, builds its timeline and copes with missing data.
 * The fixture pins one day and takes the Fajr and Maghrib instants around it from timeOf, so most
 * expectations are relative to those instants. Some tests call the phase and date functions
 * directly on a handmade entry; others store a record, set the clock and ask the provider for a
 * timeline or snapshot. The provider also keeps a last entry in a cache, which one test reads as a
 * result and another fills as a fallback.
 */
#include "ios/Zandrel widget/View/FastingCountdownWidget/fasting_widget_provider.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "ios/Shared/Style/day_helpers.h"
#include "ios/Zandrel widget/tests/widget_test_support.h"

namespace ios {
namespace {

constexpr auto kDay = core::Duration::seconds(86400);
auto seconds(int64_t s) { return core::Duration::seconds(s); }

class FastingProviderTest : public test::WidgetTest {
 protected:
  TimelineContext context{WidgetFamily::systemMedium, {364, 170}, false};
  FastingWidgetProvider provider;
  const core::DateTime day = local(2026, 3, 1, 0, 0);
  // Adds whole days of 86400 s to local midnight before looking the prayer up, so -1 gives
  // yesterday's time and 1 tomorrow's.
  core::DateTime at(Prayer p, int dayOffset = 0) const { return timeOf(p, day + kDay * dayOffset); }

  // An entry of the fixed day at a moment, as the provider builds it.
  FastingWidgetEntry entryAt(const core::DateTime& d) const {
    FastingWidgetEntry e;
    e.date = d;
    e.yesterdayMaghribTime = at(Prayer::maghrib, -1);
    e.todayFajrTime = at(Prayer::fajr);
    e.todayMaghribTime = at(Prayer::maghrib);
    e.tomorrowFajrTime = at(Prayer::fajr, 1);
    e.cityName = "Makkah";
    return e;
  }
};

// Iftar lasts 600 s from Maghrib with both ends included: 600 s is still Iftar, 601 s is Suhoor.
// Fajr belongs to the phase it opens, so the instant itself is already fasting.
TEST_F(FastingProviderTest, ThePhaseChangesAtTheFramesInstants) {
  const auto tM = at(Prayer::maghrib), tF = at(Prayer::fajr), nF = at(Prayer::fajr, 1), yM = at(Prayer::maghrib, -1);
  struct Case {
    const char* name;
    core::DateTime d;
    FastingPhase phase;
  };
  const Case cases[] = {
      {"at Maghrib", tM, FastingPhase::iftarTime},
      {"Maghrib + 600 s", tM + seconds(600), FastingPhase::iftarTime},
      {"Maghrib + 601 s", tM + seconds(601), FastingPhase::suhoor},
      {"at Fajr", tF, FastingPhase::fasting},
      {"before Fajr", tF - seconds(1), FastingPhase::suhoor},
      {"at yesterday's Maghrib", yM, FastingPhase::iftarTime},
      // Past the entry's own tomorrow's Fajr its times are stale: no Iftar all day.
      {"1 s past tomorrow's Fajr", nF + seconds(1), FastingPhase::fasting},
  };
  for (const auto& c : cases) EXPECT_EQ(fastingPhase(entryAt(c.d)), c.phase) << c.name;
  const auto atFajr = fastingWindowProgress(entryAt(tF));
  EXPECT_EQ(atFajr.start, tF);
  EXPECT_EQ(atFajr.end, tM);
  EXPECT_EQ(atFajr.fraction, 0);
  // A stale entry gets a window of no length, with its own date at both ends, and the fraction 0,
  // since dividing by that length has no result. hasFastingData is what tells this 0 from the real
  // one at Fajr.
  const auto stale = entryAt(nF + seconds(1));
  const auto w = fastingWindowProgress(stale);
  EXPECT_EQ(w.start, stale.date);
  EXPECT_EQ(w.end, stale.date);
  EXPECT_EQ(w.fraction, 0);
  EXPECT_FALSE(hasFastingData(stale));
  EXPECT_TRUE(hasFastingData(entryAt(tF)));
}

TEST_F(FastingProviderTest, ThePreviewIsFastingWithItsFraction) {
  const auto e = fastingPreviewEntry();
  EXPECT_EQ(fastingPhase(e), FastingPhase::fasting);
  // Two hours into an eleven-hour fast: 7200 / 39600 is about 0.18.
  EXPECT_NEAR(fastingWindowProgress(e).fraction, 7200.0 / 39600.0, 1e-12);
  context.isPreview = true;
  EXPECT_EQ(provider.getTimeline(context).policy, TimelineReloadPolicy::never());
  EXPECT_EQ(fastingTargetLabel(FastingPhase::iftarTime).resolve("en"), "Time for Iftar ");
  EXPECT_EQ(fastingCaptionText(FastingPhase::suhoor).resolve("en"), "Suhoor ends in");
}

TEST_F(FastingProviderTest, TheTimelineHolds19Or25DatesAndCachesTheEntryInForce) {
  writeRecord(test::kMakkahRecord);
  setNow(local(2026, 3, 1, 12, 0));
  const auto t = provider.getTimeline(context);
  // Tomorrow's Maghrib is known here: 25 dates.
  ASSERT_EQ(t.entries.size(), 25u);
  EXPECT_TRUE(std::is_sorted(t.entries.begin(), t.entries.end(),
                             [](const auto& a, const auto& b) { return a.date < b.date; }));
  // The timeline reaches back to yesterday's Maghrib although it is noon, so its first entry is
  // not the one in force. The cache must hold the entry dated now, not the front one.
  EXPECT_EQ(t.entries.front().date, at(Prayer::maghrib, -1));
  const auto cached = FastingWidgetProvider::loadLastEntry();
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->date, now());
  EXPECT_EQ(fastingPhase(*cached), FastingPhase::fasting);
  // The first of: now + 900 s, a Fajr or Maghrib + 60 s, midnight.
  EXPECT_EQ(t.policy, TimelineReloadPolicy::after(now() + seconds(900)));
  // Five minutes before Maghrib the 900 s limit would fall on Maghrib + 600 s; Maghrib + 60 s
  // comes sooner and wins.
  setNow(at(Prayer::maghrib) - seconds(300));
  EXPECT_EQ(provider.getTimeline(context).policy, TimelineReloadPolicy::after(at(Prayer::maghrib) + seconds(60)));
  EXPECT_EQ(appSuite().getDictionary("widgetHeartbeats.timelineCompletedByProvider").has_value(), true);
}

TEST_F(FastingProviderTest, WithoutTomorrowsMaghribTheTimelineHas19Dates) {
  // Computed times lose tomorrow's Fajr with its Maghrib (a polar day), so the frame alone
  // is the fixture: Fajr 04:00, Maghrib 18:00, yesterday's Maghrib 18:00.
  const auto yM = local(2026, 3, 1, 18, 0), tF = local(2026, 3, 2, 4, 0), tM = local(2026, 3, 2, 18, 0);
  const auto nF = local(2026, 3, 3, 4, 0), nM = local(2026, 3, 3, 18, 0), now = local(2026, 3, 2, 12, 0);
  const auto without = FastingWidgetProvider::entryDates(now, yM, tF, tM, nF, std::nullopt);
  ASSERT_EQ(without.size(), 19u);
  // entryDates doesn't return its dates in time order: now, noon on the 2nd, stands ahead of 20:00
  // on the 1st. The entries from getTimeline are sorted.
  EXPECT_EQ(without[0], now);
  EXPECT_EQ(without[2], yM + core::Duration::seconds(7200)) << "a fifth of the ten-hour night";
  EXPECT_EQ(without[6], tF);
  EXPECT_EQ(without[11], tM);
  EXPECT_EQ(without.back(), nF + seconds(60));
  // Knowing the next Maghrib adds six dates, 19 to 25, and the list then ends 60 s after that
  // Maghrib instead of 60 s after the next Fajr.
  const auto with = FastingWidgetProvider::entryDates(now, yM, tF, tM, nF, nM);
  ASSERT_EQ(with.size(), 25u);
  EXPECT_EQ(with[16], nF);
  EXPECT_EQ(with.back(), nM + seconds(60));
}

TEST_F(FastingProviderTest, TheReloadIsAtMostFifteenMinutesAway) {
  std::vector<FastingWidgetEntry> entries;
  const auto now = local(2026, 3, 1, 12, 0);
  EXPECT_EQ(FastingWidgetProvider::nextReloadDate(entries, now), now + seconds(900));
  EXPECT_EQ(FastingWidgetProvider::earliestDate({}), std::nullopt);
}

TEST_F(FastingProviderTest, WithoutARecordTheCacheOrTheEmptyEntryRetriesIn900Seconds) {
  auto t = provider.getTimeline(context);
  // A missing record is an expected state: one placeholder entry without times, and no error is
  // written.
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(t.entries[0].cityName, kOutOfSync);
  EXPECT_FALSE(t.entries[0].todayFajrTime);
  EXPECT_EQ(t.policy, TimelineReloadPolicy::after(now() + seconds(900)));
  EXPECT_TRUE(widgetErrors().empty());
  // A complete cached entry stands in; an incomplete one never does.
  auto good = entryAt(local(2026, 3, 1, 12, 0));
  FastingWidgetProvider::saveLastEntry(good);
  EXPECT_EQ(provider.getSnapshot(context), good);
  // The four times are still there; the out-of-sync name alone makes the entry incomplete, and the
  // snapshot then gives none of its times.
  good.cityName = kOutOfSync;
  FastingWidgetProvider::saveLastEntry(good);
  EXPECT_EQ(provider.getSnapshot(context).cityName, kOutOfSync);
  EXPECT_FALSE(provider.getSnapshot(context).todayFajrTime);
}

TEST_F(FastingProviderTest, TheCityLabelFallsBackToAStoredLocationElseNoEntryIsComplete) {
  // The record has coordinates but no city name, so no entry gets a label and none is complete.
  // The provider falls back to a single entry and, unlike with no record, logs an error.
  writeRecord(R"({"latitude": 21.4225, "longitude": 39.8262, "paramNum": 4})");
  auto t = provider.getTimeline(context);
  ASSERT_EQ(t.entries.size(), 1u);
  const auto errors = widgetErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Timeline is empty"), std::string::npos);
  appSuite().set("LocationStored", platform::DefaultsValue(true));
  appSuite().set("Latitude", platform::DefaultsValue(21.4225));
  appSuite().set("Longitude", platform::DefaultsValue(39.8262));
  t = provider.getTimeline(context);
  ASSERT_GT(t.entries.size(), 1u);
  EXPECT_EQ(t.entries[0].cityName, "Location Available");
}

TEST_F(FastingProviderTest, TheEntryRoundTripsThroughItsJsonForm) {
  const auto e = entryAt(local(2026, 3, 1, 12, 0));
  const auto j = e.toJson();
  EXPECT_EQ(FastingWidgetEntry::fromJson(j), e);
  // Seconds since 2001: 2026-03-01T09:00Z.
  EXPECT_DOUBLE_EQ(j["date"].get<double>(), 794048400.0);
  auto partial = j;
  // A time may be absent and reads as none; the city name is required, so losing it refuses the
  // whole entry.
  partial.erase("todayFajrTime");
  EXPECT_FALSE(FastingWidgetEntry::fromJson(partial).todayFajrTime);
  partial.erase("cityName");
  EXPECT_THROW(FastingWidgetEntry::fromJson(partial), core::FormatError);
}

}  // namespace
}  // namespace ios
