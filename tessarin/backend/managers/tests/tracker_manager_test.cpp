/*
 * Drives a tracker manager over a store backed by in-memory preferences, on a test loop whose wall
 * clock starts at noon on 10 June 2025. Tests seed past days through the store, call the manager,
 * and compare streaks, percentages, badges and stored values with figures worked out by hand.
 * Results arrive only once the loop has run, so most calls go through a helper that drains it
 * first.
 */
#include "tessarin/backend/managers/tracker_manager.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using core::DateTime;

class TrackerManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SharedPrefs::setInstance(prefs);
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    loop.setWallClock(DateTime::local(2025, 6, 10, 12));
  }
  void TearDown() override {
    // Leftover tasks have to run before the reset, while the in-memory preferences are still the
    // shared instance.
    loop.runUntilIdle();
    ZandrelLogger::resetForTesting();
    platform::SharedPrefs::reset();
  }
  template <class T>
  T await(runtime::Future<T> f) {
    // A failed future rethrows from get(), so tests that expect an error keep the future and drain
    // the loop themselves.
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    if constexpr (!std::is_void_v<T>)
      return f.get();
    else
      f.get();
  }
  // Statuses of the day `back` days before today, Fajr to Isha.
  void day(int64_t back, std::vector<int64_t> statuses) {
    DateTime d = subtractCalendarDays(today, back);
    // The position in the list picks the prayer, so a short list such as {2} sets Fajr and leaves
    // the other four as they were.
    for (size_t i = 0; i < statuses.size(); ++i) {
      await(store.setPrayerStatus(d, prayerNameFromInt(int64_t(i)), statuses[i]));
    }
  }
  TrackerContext fajrAt(int hour, int minute = 0) {
    TrackerContext c;
    // The clock is read when the function is called, not when the context is built, so it follows
    // later changes of the wall clock.
    c.todayFajr = [hour, minute]() -> std::optional<DateTime> {
      auto now = DateTime::now();
      return DateTime::local(now.year(), now.month(), now.day(), hour, minute);
    };
    return c;
  }

  runtime::TestLoop loop;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory();
  SharedPrefsTrackerRepository store;
  TrackerManager manager{&store};
  DateTime today = DateTime::local(2025, 6, 10);
};

TEST_F(TrackerManagerTest, NoDataGivesTheNeutralFigures) {
  auto now = DateTime::now();
  EXPECT_EQ(await(manager.calculateCurrentPrayerStreak(now, fajrAt(4))), 0);
  EXPECT_EQ(await(manager.calculateAllTimeLongestPrayerStreak(now, fajrAt(4))), 0);
  EXPECT_EQ(await(manager.getAllTimeMetricPercentage(now)), (std::vector<int64_t>{0, 0}));
  EXPECT_FALSE(await(manager.hasTrackedLastNinetyDays()));
  EXPECT_EQ(TrackerManager::getStreakThreshold(3), 14);
  EXPECT_EQ(TrackerManager::getStreakThreshold(7), 0);
}

TEST_F(TrackerManagerTest, TheThirtyDayPercentageStopsAtTheFirstBlankDay) {
  day(0, {1, 1, 1, 0, 0});
  day(1, {1, 1, 1, 1, 1});
  day(2, {1, 1, 2, 2, 0});
  // Day 1 gives 5 and day 2 gives 2, since a status of 2 does not count. The unfinished today is
  // left out: 7 of 10 is 70 percent over 2 days.
  EXPECT_EQ(await(manager.getAllTimeMetricPercentage(DateTime::now())), (std::vector<int64_t>{70, 2}));
  day(0, {1, 1, 1, 1, 1});
  // Once complete, today joins in: 5 + 5 + 2 is 12 of 15, or 80 percent over 3 days.
  EXPECT_EQ(await(manager.getAllTimeMetricPercentage(DateTime::now())), (std::vector<int64_t>{80, 3}));
  day(3, {0, 0, 0, 2, 0});  // tracked, though nothing done: the walk goes on to the next blank day
  EXPECT_EQ(await(manager.getAllTimeMetricPercentage(DateTime::now())), (std::vector<int64_t>{60, 4}));
}

TEST_F(TrackerManagerTest, TodayNeverBreaksTheStreakAndALateDayDoes) {
  day(0, {1, 1, 0, 0, 0});
  for (int b = 1; b <= 3; ++b) day(b, {1, 1, 1, 1, 1});
  day(4, {1, 1, 2, 1, 1});
  for (int b = 5; b <= 9; ++b) day(b, {3, 3, 3, 3, 3});  // excused all day counts
  auto now = DateTime::now();
  // The unfinished today is passed over, days 1 to 3 give 3, and the single 2 on day 4 ends the
  // run. The longest run is then the five excused days beyond it.
  EXPECT_EQ(await(manager.calculateCurrentPrayerStreak(now, fajrAt(4))), 3);
  EXPECT_EQ(await(manager.calculateAllTimeLongestPrayerStreak(now, fajrAt(4))), 5);
  day(0, {1, 1, 1, 1, 1});
  EXPECT_EQ(await(manager.calculateCurrentPrayerStreak(now, fajrAt(4))), 4);
}

TEST_F(TrackerManagerTest, YesterdayStaysOpenUntilTodaysFajr) {
  loop.setWallClock(DateTime::local(2025, 6, 10, 0, 30));
  day(0, {0, 0, 0, 0, 0});
  day(1, {1, 1, 0, 0, 0});
  for (int b = 2; b <= 4; ++b) day(b, {1, 1, 1, 1, 1});
  day(5, {1, 0, 0, 0, 0});
  auto now = DateTime::now();
  // At 00:30, with Fajr at 05:00, the unfinished yesterday is passed over as well, so days 2 to 4
  // give 3. At 06:00 the same statuses give 0, because yesterday is closed with three prayers
  // missing.
  EXPECT_EQ(await(manager.calculateCurrentPrayerStreak(now, fajrAt(5))), 3);
  loop.setWallClock(DateTime::local(2025, 6, 10, 6));
  EXPECT_EQ(await(manager.calculateCurrentPrayerStreak(DateTime::now(), fajrAt(5))), 0);
}

TEST_F(TrackerManagerTest, BadgesUnlockUpToTheLongestStreakAndStoredOnesCount) {
  for (int b = 1; b <= 14; ++b) day(b, {1, 1, 1, 1, 1});
  await(store.setBadgeStatus(1, true));
  await(store.setBadgeStatus(2, true));
  // Days 1 to 14 make a streak of 14, exactly the threshold of badge 3.
  EXPECT_EQ(await(manager.checkAndUpdateBadgeStatus(DateTime::now(), fajrAt(4))), 3);
  EXPECT_TRUE(await(store.getBadgeStatus(3)));
  EXPECT_FALSE(await(store.getBadgeStatus(4)));

  (void)prefs->clear();
  // The clear has to finish before the next badge is written, or it could wipe that one too.
  loop.runUntilIdle();
  await(store.setBadgeStatus(5, true));
  // The 3 passed last is enough for badge 1 but not for badge 2. The result is still 5, because a
  // stored badge counts even when lower ones are locked.
  EXPECT_EQ(
      await(manager.checkAndUpdateBadgeStatus(DateTime::now(), {}, TrackerManager::getStreakThreshold, 3)),
      5);
  EXPECT_TRUE(await(store.getBadgeStatus(1)));
  EXPECT_FALSE(await(store.getBadgeStatus(2)));
}

TEST_F(TrackerManagerTest, TheWidgetTextHoldsFourteenDaysNewestFirst) {
  day(0, {1, 2, 0, 0, 3});
  std::string text = await(manager.getPrayerValuesForWidget(DateTime::now()));
  auto j = core::Json::parse(text);
  // Fourteen days of five prayers make 70 entries, unwritten ones included with status 0.
  ASSERT_EQ(j.size(), 70u);
  EXPECT_EQ(j.begin().key(), "habit,2025,6,10,Fajr");
  EXPECT_EQ(j["habit,2025,6,10,Isha"].dump(), R"({"status":3,"isMenstruated":true})");
  EXPECT_EQ(j["habit,2025,6,10,Dhuhr"].dump(), R"({"status":2,"isMenstruated":false})");
  EXPECT_EQ(j["habit,2025,5,28,Isha"].dump(), R"({"status":0,"isMenstruated":false})");  // the 14th day
  EXPECT_FALSE(j.contains("habit,2025,5,27,Isha"));
  EXPECT_EQ(std::prev(j.end()).key(), "habit,2025,5,28,Isha");
  // An excused prayer reads 1; an index outside 0-4 reads Fajr.
  EXPECT_EQ(await(manager.getPrayerValue(4, today)), 1);
  EXPECT_EQ(await(manager.getPrayerValue(7, today)), 1);
  EXPECT_EQ(await(manager.getPrayerValue(1, today)), 2);
  // Statuses 1 and 3 count, 2 and 0 do not: 2 of 5 is 0.4.
  EXPECT_DOUBLE_EQ(await(manager.getDayMetricPercentage(today)), 0.4);
  EXPECT_TRUE(await(manager.hasTrackedLastNinetyDays()));
}

TEST_F(TrackerManagerTest, StatusWritesByKeyNormaliseThePrayerAndRefreshTheWidget) {
  int refreshes = 0;
  TrackerContext c;
  c.refreshWidget = [&] {
    ++refreshes;
    return runtime::Future<void>::done();
  };
  // A key that ends at the date names no prayer, so the call completes without a refresh.
  await(manager.updatePrayerTrackerStatusForKey(c, "habit,2025,6,9", 1));
  EXPECT_EQ(refreshes, 0);
  await(manager.updatePrayerTrackerStatusForKey(c, "habit,2025,6,9,ISHA,extra", 2));
  EXPECT_EQ(prefs->getInt("habit,2025,6,9,Isha"), 2);
  EXPECT_EQ(refreshes, 1);
  auto bad = manager.updatePrayerTrackerStatusForKey(c, "habit,2025,x,9,Isha", 1);
  loop.runUntilIdle();
  EXPECT_TRUE(bad.errorOrNull());
  EXPECT_THROW(bad.get(), core::FormatError);
  auto unknown = manager.updatePrayerTrackerStatus(c, today, "duha", 1);
  loop.runUntilIdle();
  EXPECT_TRUE(unknown.errorOrNull());
  day(0, {1, 1, 1, 1, 1});
  day(90, {2});
  day(91, {2});
  await(manager.clearPrayerStatusesForLastDays());
  // The cleared span includes day 90, while day 91 keeps its 2.
  EXPECT_EQ(prefs->getInt("habit,2025,6,10,Isha"), 0);
  EXPECT_EQ(prefs->getInt(habitKey(subtractCalendarDays(today, 90), PrayerName::fajr)), 0);
  EXPECT_EQ(prefs->getInt(habitKey(subtractCalendarDays(today, 91), PrayerName::fajr)), 2);
}

}  // namespace
}  // namespace tessarin
