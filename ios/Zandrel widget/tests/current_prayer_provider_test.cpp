/*
 * Checks the current-prayer provider's entries and reload times, then the day and theme helpers.
 * The provider tests fix the clock and usually store a record first, then compare the result with
 * times worked out separately for the same day. Without a record the provider answers with its
 * sample, which one test relies on. The helper tests run without the fixture, so the one that
 * changes the device's time zone puts it back itself.
 */
#include "ios/Shared/Providers/current_prayer_widget_provider.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "ios/Shared/Style/day_helpers.h"
#include "ios/Zandrel widget/tests/widget_test_support.h"

namespace ios {
namespace {

// A fixed 24 hours, used to step from 10 June to 9 June in Makkah, where no clock change can shift
// the result.
constexpr auto kDay = core::Duration::seconds(86400);

class CurrentPrayerProviderTest : public test::WidgetTest {
 protected:
  // Not const: the test without data turns isPreview on halfway through to compare both answers.
  TimelineContext context{WidgetFamily::accessoryCircular, {76, 76}, false};
  CurrentPrayerWidgetProvider provider{ComplicationKind::currentPrayerCountdown};
  // Set before the test body runs. The test that moves to another zone does not use it and calls
  // local() again after the move.
  const core::DateTime day = local(2026, 6, 10, 0, 0);
  core::DateTime at(Prayer p) const { return timeOf(p, day); }
};

TEST_F(CurrentPrayerProviderTest, TheTimelineIsEntry0ThenTheDaysSixPeriods) {
  test::WidgetTest::writeRecord(test::kMakkahRecord);
  // Half an hour before Asr, as at 15:00 with Asr at 15:30.
  setNow(at(Prayer::asr) - core::Duration::seconds(1800));
  const auto t = provider.getTimeline(context);
  // An assertion, not an expectation, because the indexing below would run past the end of a
  // shorter list.
  ASSERT_EQ(t.entries.size(), 7u);
  EXPECT_EQ(t.entries[0].date, now());
  EXPECT_EQ(t.entries[0].currentPrayer, Prayer::dhuhr);
  EXPECT_EQ(t.entries[0].currentPrayerTime, at(Prayer::dhuhr));
  EXPECT_EQ(t.entries[0].nextPrayer, Prayer::asr);
  const Prayer order[] = {Prayer::fajr, Prayer::sunrise, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha};
  // The six entries are the whole day's periods, not just those ahead: at this moment Fajr,
  // sunrise and Dhuhr have already begun.
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(t.entries[i + 1].date, at(order[i])) << i;
  // The reload falls on Asr, half an hour away, before a full hour is up.
  EXPECT_EQ(t.policy, TimelineReloadPolicy::after(at(Prayer::asr)));
}

TEST_F(CurrentPrayerProviderTest, TheReloadIsTheNextMidnightWhenItComesFirst) {
  test::WidgetTest::writeRecord(test::kMakkahRecord);
  setNow(local(2026, 6, 10, 23, 30));
  // An hour on from 23:30 would be 00:30, so midnight comes first. From 22:00 the hour ends at
  // 23:00, before midnight and before Fajr, and is the one taken.
  EXPECT_EQ(provider.getTimeline(context).policy, TimelineReloadPolicy::after(local(2026, 6, 11, 0, 0)));
  setNow(local(2026, 6, 10, 22, 0));
  EXPECT_EQ(provider.getTimeline(context).policy, TimelineReloadPolicy::after(local(2026, 6, 10, 23, 0)));
}

TEST_F(CurrentPrayerProviderTest, AfterMidnightIshaBeganTheEveningBefore) {
  test::WidgetTest::writeRecord(test::kMakkahRecord);
  setNow(local(2026, 6, 10, 2, 0));
  const auto e = provider.getSnapshot(context);
  EXPECT_EQ(e.currentPrayer, Prayer::isha);
  // At 02:00 on the 10th the running Isha is the one that began on the 9th; the 10th's own Isha
  // would lie in the future.
  EXPECT_EQ(e.currentPrayerTime, timeOf(Prayer::isha, day - kDay));
  EXPECT_EQ(e.nextPrayer, Prayer::fajr);
  EXPECT_EQ(e.nextPrayerTime, at(Prayer::fajr));
  // In the Duha time the period is still sunrise's.
  const auto duha = provider.makeCountdownEntry(at(Prayer::duha) + core::Duration::seconds(60), false);
  EXPECT_EQ(duha.currentPrayer, Prayer::sunrise);
  EXPECT_EQ(duha.nextPrayer, Prayer::dhuhr);
}

// Where the next day's Fajr begins before midnight (Uelen in June, the default method; the
// extensions' own rules give Vorkuta's after it), from it the period is that Fajr from its own start, the next that day's sunrise, and
// the timeline's entries are that day's periods in time, none before that Fajr. A minute before
// it the period is still the evening's Isha.
TEST_F(CurrentPrayerProviderTest, TheNextDaysFajrBegunBeforeMidnightFromItsOwnStart) {
  struct Place {
    const char* zone;
    const char* record;
  } places[] = {{"Asia/Anadyr", R"({"latitude": 66.16, "longitude": -169.8, "paramNum": 5, "highLatitudeRule": 2})"}};
  const auto minute = core::Duration::seconds(60);
  for (const auto& place : places) {
    SCOPED_TRACE(place.zone);
    // Set before any local() call in the loop, so that the dates below are days in this zone.
    setDeviceZone(place.zone);
    writeRecord(place.record);
    // The expected times come from a schedule built on the same record, so no clock times need to
    // be written out here.
    const auto schedule = makePrayerTimeManager(std::get<HostData>(decodeHostData(std::string(place.record))));
    // Noon names the day without doubt, which matters here because this day's Fajr falls on the
    // evening before.
    const auto fifth = schedule.getAllPrayerTimes(local(2027, 6, 5, 12, 0));
    const auto fourth = schedule.getAllPrayerTimes(local(2027, 6, 4, 12, 0));
    ASSERT_TRUE(fifth[index(Prayer::fajr)] && fourth[index(Prayer::isha)]);
    const auto fajr = *fifth[index(Prayer::fajr)];
    // Guards the premise: if the 5th's Fajr came after midnight, the checks below would pass
    // without testing the case.
    ASSERT_LT(fajr, local(2027, 6, 5, 0, 0));

    // Half a minute in, so the period's start and the present moment differ and entry 0 must
    // report the former.
    setNow(fajr + core::Duration::seconds(30));
    for (const auto kind : {ComplicationKind::currentPrayerCountdown, ComplicationKind::currentPrayerProgress}) {
      const auto t = CurrentPrayerWidgetProvider(kind).getTimeline(context);
      ASSERT_EQ(t.entries.size(), 7u);
      EXPECT_EQ(t.entries[0].currentPrayer, Prayer::fajr);
      EXPECT_EQ(t.entries[0].currentPrayerTime, fajr);
      EXPECT_EQ(t.entries[0].nextPrayer, Prayer::sunrise);
      EXPECT_EQ(t.entries[0].nextPrayerTime, fifth[index(Prayer::sunrise)]);
      const Prayer order[] = {Prayer::fajr, Prayer::sunrise, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha};
      // Entry i belongs to order[i - 1]: entry 1 is the Fajr of the 5th and entry 6 its Isha.
      for (size_t i = 1; i < t.entries.size(); ++i) {
        const auto& e = t.entries[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(e.date, fifth[index(order[i - 1])]);
        EXPECT_EQ(e.currentPrayer, order[i - 1]);
        EXPECT_EQ(e.currentPrayerTime, e.date);  // each period from its own start
        ASSERT_TRUE(e.nextPrayerTime);
        EXPECT_LT(e.date, *e.nextPrayerTime);
        // Entry 1 is not compared with entry 0, since its Fajr began 30 seconds before the moment
        // entry 0 stands for.
        if (i > 1) EXPECT_LT(t.entries[i - 1].date, e.date);
      }
    }

    setNow(fajr - minute);
    const auto before = provider.getSnapshot(context);
    EXPECT_EQ(before.currentPrayer, Prayer::isha);
    // The 4th's Isha still runs although the next day's Fajr is only a minute off.
    EXPECT_EQ(before.currentPrayerTime, fourth[index(Prayer::isha)]);
    EXPECT_EQ(before.nextPrayer, Prayer::fajr);
    EXPECT_EQ(before.nextPrayerTime, fajr);
  }
}

// No record is written, which is what makes the provider fall back to its sample.
TEST_F(CurrentPrayerProviderTest, WithoutDataTheSampleRetriesInFiveMinutes) {
  const auto t = provider.getTimeline(context);
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(t.entries[0].currentPrayer, Prayer::dhuhr);
  EXPECT_FALSE(t.entries[0].isPreview);
  EXPECT_EQ(t.policy, TimelineReloadPolicy::after(now() + core::Duration::seconds(300)));
  context.isPreview = true;
  const auto preview = provider.getTimeline(context);
  // A preview is never reloaded, while the same sample outside a preview is tried again after 300
  // seconds.
  EXPECT_EQ(preview.policy, TimelineReloadPolicy::never());
  EXPECT_EQ(preview.entries[0], makePlaceholderCountdownEntry(true));
  EXPECT_EQ(*preview.entries[0].nextPrayerTime - now(), core::Duration::seconds(2400));
}

TEST_F(CurrentPrayerProviderTest, TheEntryRoundTripsThroughItsJsonForm) {
  const auto e = makePlaceholderCountdownEntry(false);
  EXPECT_EQ(CurrentPrayerCountdownEntry::fromJson(e.toJson()), e);
}

TEST(DayHelpersTest, TimeOfDayFollowsTheLocalesHourCycleWithoutAMark) {
  // Kept so that the last line can restore it; otherwise Berlin time would carry over into tests
  // run later in the same process.
  const auto* saved = &core::TimeZone::device();
  core::TimeZone::setDevice(core::TimeZone::get("Europe/Berlin"));
  // An hour past noon tells the 12-hour and 24-hour forms apart, and minute 7 shows that the
  // leading zero is kept.
  const auto t = core::ZonedDateTime::of(core::TimeZone::device(), 2026, 3, 5, 17, 7).toLocal();
  EXPECT_EQ(formatTimeOfDay(t, "en_US"), "5:07");
  EXPECT_EQ(formatTimeOfDay(t, "de"), "17:07");
  // The days around a year's end and a February.
  EXPECT_EQ(startOfTomorrow(core::ZonedDateTime::of(core::TimeZone::device(), 2026, 12, 31, 23, 59).toLocal()),
            core::ZonedDateTime::of(core::TimeZone::device(), 2027, 1, 1).toLocal());
  // 2026 is not a leap year, so the day before 1 March is 28 February.
  EXPECT_EQ(startOfYesterday(core::ZonedDateTime::of(core::TimeZone::device(), 2026, 3, 1).toLocal()),
            core::ZonedDateTime::of(core::TimeZone::device(), 2026, 2, 28).toLocal());
  core::TimeZone::setDevice(*saved);
}

TEST(DayHelpersTest, TheNightThemeFollowsTheCodeOrThePrayer) {
  struct Case {
    int64_t code;
    const char* prayer;
    bool night;
  };
  // Code 0 lets the prayer decide, whatever its letter case; 1 is day and 2 is night regardless of
  // the prayer. Code 7 is no theme and acts like 0, so Maghrib gives night.
  const Case cases[] = {{0, "Isha", true},   {0, "ISHA", true},    {0, "fajr", true}, {0, "Dhuhr", false},
                        {0, "Sunrise", false}, {0, "", false},     {2, "Dhuhr", true}, {1, "Isha", false},
                        {7, "Maghrib", true}};
  for (const auto& c : cases) EXPECT_EQ(PrayerPageThemeHelper(c.code, c.prayer).isNight(), c.night) << c.prayer;
  // The raw lookup reports an unknown code as no theme, and it is the helper that turns this into
  // automatic.
  EXPECT_FALSE(prayerPageThemeFromRawValue(3));
  EXPECT_EQ(PrayerPageThemeHelper(3, "").prayerPageTheme(), PrayerPageTheme::automatic);
}

}  // namespace
}  // namespace ios
