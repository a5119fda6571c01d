#include "tessarin/app/app_blocking/app_blocking_wiring.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/testing/fake_host.h"
#include "tessarin/repositories/tests/store_test_support.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/services/screen_time/screen_time_service.h"

namespace tessarin {
namespace {

using core::DateTime;

class AppBlockingWiringTest : public testing::TrackerStoreTest {
 protected:
  void TearDown() override {
    loop.runUntilIdle();
    HabitTrackingService::resetForTesting();
    TrackerRepositoryProvider::setInstanceForTesting(nullptr);
    TrackerStoreTest::TearDown();
  }
};

// A prayer answered from a notification in the background reaches the host as a completion of
// its day, after the tracker has it.
TEST_F(AppBlockingWiringTest, ABackgroundCompletionReachesTheScreenTimeChannel) {
  platform::testing::FakeHostChannel host(ScreenTimeService::kChannel);
  host.answer("syncPrayerCompletion", nullptr);
  connectAppBlocking();
  connectAppBlocking();  // once is enough; twice changes nothing
  await(HabitTrackingService::recordPrayerHabit(DateTime::local(2025, 3, 7, 13, 20), "dhuhr",
                                                PrayerHabitStatus::prayedOnTime));
  EXPECT_EQ(prefs->getInt("habit,2025,3,7,Dhuhr"), 1);
  ASSERT_EQ(host.calls().size(), 1u);
  EXPECT_EQ(host.calls()[0].method, "syncPrayerCompletion");
  EXPECT_EQ(host.calls()[0].arguments,
            (core::Json{{"prayerName", "Dhuhr"},
                        {"status", 1},
                        {"prayerDateEpochMs", DateTime::local(2025, 3, 7).millisecondsSinceEpoch()}}));
}

}  // namespace
}  // namespace tessarin
