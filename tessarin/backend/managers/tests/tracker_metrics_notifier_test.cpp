/*
 * Checks how the metrics notifier loads its weekly and recent figures, tells its listeners, and
 * merges load requests that overlap. A store with slowed range reads keeps a load in progress
 * while the test sends more requests, and advancing the loop's clock lets the whole chain finish.
 * A coverage hook records which view's slot each run used.
 */
#include "tessarin/backend/managers/tracker_metrics_notifier.h"

#include <gtest/gtest.h>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

// The store, each range read taking 100 ms, counting them.
class SlowStore : public SharedPrefsTrackerRepository {
 public:
  int rangeReads = 0;
  // The arguments are taken by value, so the coroutine still owns them after the delay suspends
  // it.
  runtime::Future<DayPrayerStatuses> getPrayerStatusesWithMenstruationInfo(
      DateTime start, DateTime end, std::vector<PrayerName> prayers) override {
    ++rangeReads;
    co_await runtime::delay(Duration::milliseconds(100));
    auto reading = SharedPrefsTrackerRepository::getPrayerStatusesWithMenstruationInfo(start, end, prayers);
    co_return co_await reading;
  }
};

class MetricsNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SharedPrefs::setInstance(prefs);
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    loop.setWallClock(DateTime::local(2025, 6, 11, 12));  // a Wednesday
  }
  void TearDown() override {
    loop.runUntilIdle();
    // The hook is static and a test's lambda captures that test's locals, so it must not stay
    // installed for the next test.
    TrackerMetricsNotifier::setCoverageSync(nullptr);
    platform::SharedPrefs::reset();
  }
  void set(int y, int m, int d, PrayerName p, int64_t s) {
    auto f = store.setPrayerStatus(DateTime::local(y, m, d), p, s);
    loop.runUntilIdle();
    f.get();
  }
  TrackerViewContext view(bool* mounted = nullptr, int tag = 0) {
    TrackerViewContext c;
    // The flag is read through the pointer on each call, so a test can unmount a view after
    // handing it over. Without a pointer, mounted keeps its default.
    if (mounted) c.mounted = [mounted] { return *mounted; };
    c.currentTrackerSlot = [tag] { return tag; };
    return c;
  }

  runtime::TestLoop loop;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory();
  SlowStore store;
  TrackerMetricsNotifier notifier{&store};
};

TEST_F(MetricsNotifierTest, TheWeekRunsMondayToSundayWithFutureDaysEmpty) {
  set(2025, 6, 9, PrayerName::fajr, 1);  // Monday
  set(2025, 6, 11, PrayerName::fajr, 1);
  set(2025, 6, 11, PrayerName::dhuhr, 3);
  set(2025, 6, 11, PrayerName::asr, 2);
  std::vector<bool> loading;
  notifier.addListener([&] { loading.push_back(notifier.isLoading()); });
  auto first = notifier.load(view());
  loop.advance(Duration::seconds(1));
  EXPECT_TRUE(first.isDone());
  EXPECT_EQ(loading, (std::vector<bool>{true, true, false}));  // the run notifies, then the flag drops
  ASSERT_TRUE(notifier.weeklyCompletion());
  auto week = *notifier.weeklyCompletion();
  ASSERT_EQ(week.size(), 7u);
  // Monday has 1 of 5 prayers done, 0.2. Wednesday's 1 and 3 count and its 2 does not, so 2 of 5
  // is 0.4.
  EXPECT_DOUBLE_EQ(week[0], 0.2);
  EXPECT_DOUBLE_EQ(week[1], 0.0);
  EXPECT_DOUBLE_EQ(week[2], 0.4);
  EXPECT_DOUBLE_EQ(week[3], 0.0);
  EXPECT_EQ(notifier.recentStatuses()->size(), 30u);
  EXPECT_EQ(notifier.completionSummary(), (std::vector<int64_t>{0, 0}));  // today open, yesterday blank
  // The streak does not go below 0, and a nudge of 0 sends no notification.
  notifier.nudgeStreak(-1);
  EXPECT_EQ(notifier.currentStreak(), 0);
  size_t notified = loading.size();
  notifier.nudgeStreak(0);
  EXPECT_EQ(loading.size(), notified);
}

TEST_F(MetricsNotifierTest, RequestsDuringALoadFoldIntoOneMoreWithTheNewestMountedView) {
  std::vector<int> synced;
  TrackerMetricsNotifier::setCoverageSync([&](int slot, DateTime) {
    synced.push_back(slot);
    return runtime::Future<void>::done();
  });
  bool firstMounted = true, goneMounted = false;
  auto a = notifier.runLoad(view(&firstMounted, 1));
  auto b = notifier.runLoad(view(nullptr, 2));
  auto c = notifier.runLoad(view(nullptr, 3));
  auto d = notifier.runLoad(view(&goneMounted, 4));
  loop.advance(Duration::seconds(5));
  EXPECT_TRUE(a.isDone() && b.isDone() && c.isDone() && d.isDone());
  // The last asker is gone; the first is still there.
  EXPECT_EQ(synced, (std::vector<int>{1, 1}));
  firstMounted = false;
  synced.clear();
  auto e = notifier.runLoad(view(&firstMounted, 5));
  auto f = notifier.runLoad(view(&goneMounted, 6));
  loop.advance(Duration::seconds(5));
  // The first run syncs slot 5 even though its view already reports itself unmounted; only the
  // repeat depends on a mounted view.
  EXPECT_EQ(synced, (std::vector<int>{5}));  // neither is mounted: no re-run
}

}  // namespace
}  // namespace tessarin
