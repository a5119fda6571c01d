/*
 * Tests the shield store, the activity schedules and the system version check. Changes are made
 * through one handle and read through another, which shows that they are stored and not just
 * remembered by the object that made them. Device information is shared by the process, so the
 * version test puts the saved value back.
 */
#include "platform/screen_time.h"

#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/tests/test_support.h"

namespace platform {
namespace {

using ScreenTimeTest = test::DataDirTest;

TEST_F(ScreenTimeTest, ShieldListsAreSetOneByOneAndSeenByEveryHandle) {
  ManagedSettingsStore store;
  EXPECT_EQ(store.name(), "default");
  EXPECT_EQ(store.shield(), Shield{});
  ASSERT_TRUE(store.setApplications(std::set<std::string>{R"({"app":1})", R"({"app":2})"}));
  // An empty set is a value of its own and reads back as one, while the categories, which were not
  // set, read as nullopt.
  ASSERT_TRUE(store.setWebDomains(std::set<std::string>{}));

  // Another process's handle on the same store sees the change; another store does not.
  ManagedSettingsStore other;
  EXPECT_EQ(other.shield().applications, (std::set<std::string>{R"({"app":1})", R"({"app":2})"}));
  EXPECT_FALSE(other.shield().applicationCategories.has_value());
  EXPECT_EQ(other.shield().webDomains, std::set<std::string>{});
  EXPECT_EQ(ManagedSettingsStore("family").shield(), Shield{});

  // Clearing through one handle shows in the other, so store answers from no stale copy.
  ASSERT_TRUE(other.clearAllSettings());
  EXPECT_EQ(store.shield(), Shield{});
}

TEST_F(ScreenTimeTest, SchedulesAreMonitoredByNameUntilStopped) {
  DeviceActivityCenter center;
  const DeviceActivitySchedule fajr{{5, 10, 0}, {6, 30, 0}, true, std::nullopt};
  const DeviceActivitySchedule bypass{{12, 0, 0}, {12, 15, 0}, false, 60};
  ASSERT_TRUE(center.startMonitoring("com.zandrel.prayer.fajr", fajr));
  ASSERT_TRUE(center.startMonitoring("com.zandrel.bypass.end.A", bypass));
  // Names come back sorted, not in the order of starting: the bypass was started second and is
  // listed first.
  EXPECT_EQ(DeviceActivityCenter().activities(),
            (std::vector<std::string>{"com.zandrel.bypass.end.A", "com.zandrel.prayer.fajr"}));
  EXPECT_EQ(center.schedule("com.zandrel.bypass.end.A"), bypass);

  // Starting again under a name replaces its schedule.
  const DeviceActivitySchedule later{{5, 20, 0}, {6, 40, 0}, true, std::nullopt};
  ASSERT_TRUE(center.startMonitoring("com.zandrel.prayer.fajr", later));
  EXPECT_EQ(center.schedule("com.zandrel.prayer.fajr"), later);

  // A name that is not monitored is passed over, and the known one beside it still stops.
  center.stopMonitoring({"com.zandrel.bypass.end.A", "unknown"});
  EXPECT_EQ(center.activities(), std::vector<std::string>{"com.zandrel.prayer.fajr"});
  EXPECT_FALSE(center.schedule("com.zandrel.bypass.end.A").has_value());
  center.stopMonitoringAll();
  EXPECT_TRUE(center.activities().empty());
}

TEST_F(ScreenTimeTest, RefusesSchedulesThatAreNoTimesOfDay) {
  test::LogCatcher logs;
  DeviceActivityCenter center;
  EXPECT_FALSE(center.startMonitoring("", {{1, 0, 0}, {2, 0, 0}, false, std::nullopt}));
  // Hours end at 23 and minutes at 59, so 24:00 and 2:60 are refused, as are the empty name above
  // and the negative last field below. A refusal returns false, logs an error and stores nothing.
  EXPECT_FALSE(center.startMonitoring("x", {{24, 0, 0}, {2, 0, 0}, false, std::nullopt}));
  EXPECT_FALSE(center.startMonitoring("x", {{1, 0, 0}, {2, 60, 0}, false, std::nullopt}));
  EXPECT_FALSE(center.startMonitoring("x", {{1, 0, 0}, {2, 0, 0}, false, -1}));
  EXPECT_TRUE(center.activities().empty());
  EXPECT_TRUE(logs.contains(LogLevel::error, "Not a schedule"));
}

TEST(ScreenTime, AvailableFromSystemSixteen) {
  auto saved = Device::info();
  DeviceInfo phone = saved;
  phone.systemName = "iOS";
  phone.systemVersion = "15.8";
  Device::setInfo(phone);
  EXPECT_FALSE(screenTimeAvailable());
  phone.systemVersion = "16.1";
  Device::setInfo(phone);
  EXPECT_TRUE(screenTimeAvailable());
  Device::setInfo(saved);
}

}  // namespace
}  // namespace platform
