/*
 * Asks the prayer tracker's provider for timelines and snapshots, and checks the entries, the
 * reload policy and the table of days that come back. The record goes into the app group's storage
 * and the test clock is set before a request, because the answer depends on both at the time of
 * the call. The cases cover an ordinary day, a missing record, a schedule that outlives its
 * record, and the sample shown in a preview.
 */
#include "ios/Zandrel widget/Providers/prayer_tracker_widget_provider.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "ios/Shared/Style/day_helpers.h"
#include "ios/Zandrel widget/tests/widget_test_support.h"

namespace ios {
namespace {

class TrackerProviderTest : public test::WidgetTest {
 protected:
  TimelineContext context{WidgetFamily::systemMedium, {364, 170}, false};
  PrayerTrackerWidgetProvider provider;
  const core::DateTime day = local(2026, 6, 10, 0, 0);

  // A record whose tracker data holds the 14 days ending on the 10th, Fajr of each.
  static std::string recordWithTracker() {
    core::Json tracker = core::Json::object();
    for (int d = 0; d < 14; ++d) {
      // From d = 10 on, the day number is zero or less and counts back from 31 May: d = 10 gives 0
      // and so May 31, d = 13 gives -3 and so May 28.
      const int dayOfMonth = 10 - d;
      const std::string key = dayOfMonth > 0 ? "habit,2026,6," + std::to_string(dayOfMonth) + ",Fajr"
                                             : "habit,2026,5," + std::to_string(31 + dayOfMonth) + ",Fajr";
      tracker[key] = {{"status", 1}, {"isMenstruated", false}};
    }
    tracker["habit,2026,06,09,Dhuhr"] = {{"status", 2}, {"isMenstruated", false}};
    tracker["habit,2026,6,8,asr"] = {{"status", 1}, {"isMenstruated", false}};
    auto record = core::Json::parse(test::kMakkahRecord);
    // The tracker travels as a string of JSON inside the JSON record, so it is dumped here on its
    // own and escaped once more with the record.
    record["trackerData"] = tracker.dump();
    return record.dump();
  }
};

TEST_F(TrackerProviderTest, BeforeFajrSevenEntriesAfterIshaTwo) {
  writeRecord(recordWithTracker());
  setNow(local(2026, 6, 10, 3, 0));
  auto t = provider.getTimeline(context);
  // At 03:00 these are now (still Isha), the five prayers of the 10th and Fajr of the 11th.
  ASSERT_EQ(t.entries.size(), 7u);
  EXPECT_EQ(t.policy, TimelineReloadPolicy::atEnd());
  EXPECT_EQ(t.entries.back().date, timeOf(Prayer::fajr, local(2026, 6, 11, 0, 0)));
  EXPECT_EQ(t.entries[0].currentPrayer, Prayer::isha);
  EXPECT_EQ(t.entries[1].currentPrayer, Prayer::fajr);
  // The streak is the record's own prayerStreak of 9, not a count of the fourteen Fajrs in the
  // tracker.
  EXPECT_EQ(t.entries[0].prayerStreak, 9);
  setNow(local(2026, 6, 10, 23, 0));
  t = provider.getTimeline(context);
  EXPECT_EQ(t.entries.size(), 2u);
  // A prayer exactly now adds no second entry.
  setNow(timeOf(Prayer::dhuhr, day));
  t = provider.getTimeline(context);
  EXPECT_EQ(t.entries.size(), 5u);  // now (Dhuhr), Asr, Maghrib, Isha, tomorrow's Fajr
}

TEST_F(TrackerProviderTest, TheTableKeepsTheTwelveDaysEndingTodayUnderUnpaddedKeys) {
  writeRecord(recordWithTracker());
  setNow(local(2026, 6, 10, 12, 0));
  const auto e = provider.getSnapshot(context);
  EXPECT_EQ(e.monthlyData.size(), 12u);
  // June 10 back to June 1 makes ten days, May 31 and May 30 the other two, so the record's May 29
  // and 28 fall out.
  EXPECT_TRUE(e.monthlyData.contains("2026,5,30"));
  EXPECT_FALSE(e.monthlyData.contains("2026,5,29"));
  EXPECT_EQ(e.monthlyData.at("2026,6,9").size(), 2u);  // Fajr and the padded Dhuhr
  EXPECT_EQ(e.monthlyData.at("2026,6,8").size(), 1u);  // "asr" in lower case is dropped
  EXPECT_EQ(e.statusDetail(local(2026, 6, 9, 8, 0), Prayer::dhuhr)->status, 2);
  EXPECT_FALSE(e.statusDetail(local(2026, 6, 9, 8, 0), Prayer::sunrise));
  const auto back = PrayerTrackerEntry::fromJson(e.toJson());
  EXPECT_EQ(back.toJson(), e.toJson());
}

TEST_F(TrackerProviderTest, WithoutARecordOrScheduleOneEntryRetriedInAnHour) {
  auto t = provider.getTimeline(context);
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_TRUE(t.entries[0].monthlyData.empty());
  EXPECT_FALSE(t.entries[0].currentPrayer);
  EXPECT_EQ(t.policy, TimelineReloadPolicy::after(now() + core::Duration::seconds(3600)));
  // A schedule left by an earlier request gives the normal timeline with empty statuses.
  writeRecord(test::kMakkahRecord);
  // Called for what it leaves behind: the schedule it computes stays in the process after the
  // record is removed below.
  provider.getSnapshot(context);
  appSuite().remove("widgetData");
  setNow(local(2026, 6, 10, 3, 0));
  t = provider.getTimeline(context);
  EXPECT_EQ(t.entries.size(), 7u);
  // The streak is read from the record, so it goes with it while the prayer times stay.
  EXPECT_FALSE(t.entries[0].prayerStreak);
  EXPECT_EQ(t.policy, TimelineReloadPolicy::atEnd());
}

TEST_F(TrackerProviderTest, ThePreviewSampleHasTodayOnTimeAndAStreakOf123) {
  context.isPreview = true;
  const auto t = provider.getTimeline(context);
  ASSERT_EQ(t.entries.size(), 1u);
  const auto& e = t.entries[0];
  EXPECT_EQ(e.prayerStreak, 123);
  EXPECT_EQ(e.currentPrayer, Prayer::dhuhr);
  EXPECT_EQ(e.monthlyData.size(), 12u);
  for (auto p : obligatoryPrayers()) EXPECT_EQ(e.statusDetail(now(), p)->status, 1);
  EXPECT_EQ(t.policy, TimelineReloadPolicy::after(now() + core::Duration::seconds(3600)));
  // A preview leaves no heartbeat in the app group.
  EXPECT_FALSE(appSuite().getDate("widgetHeartbeats.lastTimelineAt"));
}

}  // namespace
}  // namespace ios
