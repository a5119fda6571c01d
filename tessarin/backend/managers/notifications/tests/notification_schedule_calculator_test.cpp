/*
 * Pins the arithmetic that shares a limited number of notification slots among prayer, reminder,
 * Friday and white-day notifications, plus the stored settings it starts from and the statistics
 * saved afterwards. Most tests walk a table of moments and expected counts, because the results
 * depend on the local clock as well as on the enabled types. Wall times are formed in the device
 * zone, so the zone must be set before a case table is built. The preview test supplies its own
 * prayer times and compares the slots planned with those still ahead.
 */
#include "tessarin/backend/managers/notifications/notification_schedule_calculator.h"

#include <gtest/gtest.h>

#include "platform/intl.h"
#include "tessarin/backend/managers/notifications/tests/notification_test_support.h"

namespace tessarin {
namespace {

using core::DateTime;
using Calc = NotificationScheduleCalculator;

NotificationScheduleConfig fivePrayers() {
  NotificationScheduleConfig c;
  c.fajr = c.dhuhr = c.asr = c.maghrib = c.isha = true;
  return c;
}

// Nine of these eleven flags take a share of the slots: the five prayers, sunrise and the three
// reminders. The other two, istijabah and whiteDays, are counted separately and reserved before
// the division.
NotificationScheduleConfig everything() {
  NotificationScheduleConfig c = fivePrayers();
  c.sunrise = c.istijabah = c.whiteDays = c.dhuhrReminder = c.asrReminder = c.maghribReminder = true;
  return c;
}

// The Gregorian date of a Hijri day of Ramadan 1447 at a local hour.
DateTime ramadan1447(int day, int hour, int minute = 0) {
  // The conversion gives only a calendar date. The hour is then read in the device zone, so the
  // same arguments mean another instant after a zone change.
  core::civil::Ymd g = platform::UmmAlQura::toGregorian(1447, 9, day);
  return DateTime::local(g.year, g.month, g.day, hour, minute);
}

class CalculatorTest : public testing::NotificationTest {};

TEST_F(CalculatorTest, PerTypeCounts) {
  zone("Asia/Riyadh");
  NotificationScheduleConfig none;
  none.istijabah = none.whiteDays = true;  // no type needs slots: nothing
  NotificationScheduleConfig tight = everything();
  struct Case {
    const char* what;
    NotificationScheduleConfig config;
    DateTime now;
    int limit;
    int perType;
  };
  // With everything enabled on day 1, the limit of 64 loses one slot to keep-awake, three to white
  // days and two to istijabah, and 58 / 9 rounds down to 6. With a limit of 5 the same
  // reservations leave -1, which must come out as 0.
  const Case cases[] = {
      {"five prayers: floor(63 / 5) = 12, capped", fivePrayers(), ramadan1447(20, 10), 64, 9},
      {"all eleven, three eves ahead: floor(58 / 9)", everything(), ramadan1447(1, 10), 64, 6},
      {"nothing enabled", none, ramadan1447(1, 10), 64, 0},
      {"a small limit never goes negative", tight, ramadan1447(1, 10), 5, 0},
      {"after the eves only the keep-awake slot is reserved", everything(), ramadan1447(20, 10), 64, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Calc::calculateNotificationsPerType(c.config, c.now, c.limit), c.perType) << c.what;
  }
}

TEST_F(CalculatorTest, IstijabahCounts) {
  NotificationScheduleConfig c = fivePrayers();
  c.istijabah = true;
  const DateTime thursday = DateTime::local(2026, 3, 5, 10);  // a Thursday
  const DateTime friday = DateTime::local(2026, 3, 6, 22);    // a Friday, after its hour
  ASSERT_EQ(thursday.weekday(), 4);
  struct Case {
    DateTime now;
    int perType;
    int count;
  };
  // The count is the number of Fridays among perType days starting today. Nine days from Thursday
  // the 5th reach the 13th and hold two Fridays, while one day holds none. Today's Friday counts
  // even at 22:00, so Friday with 6 gives 1 and with 8 gives 2.
  const Case cases[] = {{thursday, 9, 2}, {friday, 1, 1}, {thursday, 1, 0}, {friday, 6, 1}, {friday, 8, 2}, {thursday, 0, 0}};
  for (const auto& k : cases) {
    EXPECT_EQ(Calc::calculateIstijabahCount(c, k.perType, k.now), k.count) << k.now.toString() << " " << k.perType;
  }
  c.istijabah = false;
  EXPECT_EQ(Calc::calculateIstijabahCount(c, 9, thursday), 0);
}

TEST_F(CalculatorTest, WhiteDayCounts) {
  zone("Asia/Riyadh");
  NotificationScheduleConfig c;
  c.whiteDays = true;
  struct Case {
    DateTime now;
    int count;
  };
  // The notifications fall on the evenings of days 12, 13 and 14, and one stops counting at 18:00
  // sharp. On day 14, 17:59 still gives 1 and 18:00 gives 0; at 19:00 on day 13 only the next
  // evening is left.
  const Case cases[] = {{ramadan1447(1, 9), 3},   {ramadan1447(13, 19), 1}, {ramadan1447(14, 17, 59), 1},
                        {ramadan1447(14, 18), 0}, {ramadan1447(14, 19), 0}, {ramadan1447(12, 17), 3}};
  for (const auto& k : cases) EXPECT_EQ(Calc::calculateWhiteDaysCount(c, k.now), k.count) << k.now.toString();
  c.whiteDays = false;
  EXPECT_EQ(Calc::calculateWhiteDaysCount(c, ramadan1447(1, 9)), 0);
}

TEST_F(CalculatorTest, ConfigReadsOnlyStoredTrue) {
  prefs->setBool("fajrNotifications", true).onComplete([](const auto&) {});
  prefs->setBool("dhuhrNotifications", false).onComplete([](const auto&) {});
  // The string "true" and the integer 1 must read as off rather than being converted or throwing.
  prefs->setString("asrNotifications", "true").onComplete([](const auto&) {});
  prefs->setInt("ishaNotifications", 1).onComplete([](const auto&) {});
  auto c = NotificationScheduleConfig::fromPrefs();
  EXPECT_TRUE(c.fajr);
  EXPECT_FALSE(c.dhuhr);
  EXPECT_FALSE(c.asr);
  EXPECT_FALSE(c.isha);
  platform::SharedPrefs::reset();
  EXPECT_THROW(NotificationScheduleConfig::fromPrefs(), core::StateError);
  // The reset cleared the shared instance, so the fixture's store goes back before teardown runs.
  platform::SharedPrefs::setInstance(prefs);
}

TEST_F(CalculatorTest, PreviewAndItsText) {
  zone("Asia/Riyadh");
  NotificationScheduleConfig c;
  c.fajr = c.dhuhrReminder = true;
  DateTime now = DateTime::local(2026, 3, 5, 12);
  // Fajr at 05:00 and Dhuhr at 12:20 each day; day 2 has no Dhuhr.
  auto source = [&](SchedulePrayerType t, int d) -> std::optional<DateTime> {
    if (t == SchedulePrayerType::dhuhr && d == 2) return std::nullopt;
    auto base = DateTime::local(2026, 3, 5 + d, t == SchedulePrayerType::fajr ? 5 : 12, t == SchedulePrayerType::fajr ? 0 : 20);
    return base;
  };
  // Two types would get 63 / 2 = 31 slots each, so the cap of 9 applies and days 0 to 8 are asked
  // for. The total is 8 + 7 + 1 for keep-awake.
  auto r = Calc::calculateWithPrayerTimes(c, now, source);
  EXPECT_EQ(r.perType, 9);
  EXPECT_EQ(r.actualPrayer, 8);    // today's Fajr passed
  EXPECT_EQ(r.actualReminder, 7);  // 11:50 today passed, day 2 has none
  EXPECT_EQ(r.toString(),
            "NotificationScheduleResult(perType: 9, prayerTypes: 1, reminderTypes: 1, istijabah: 0, whiteDays: 0, "
            "keepAwake: true, actualPrayer: 8, actualReminder: 7, total: 16)");
  // Without actual counts the total is estimated as perType times the number of types, here 6 * 6
  // and 6 * 3, plus the single notifications.
  NotificationScheduleResult estimate{.perType = 6, .prayerTypes = 6, .reminderTypes = 3, .istijabah = 1, .whiteDays = 3,
                                      .keepAwake = true};
  EXPECT_EQ(estimate.totalNotifications(), 36 + 18 + 1 + 3 + 1);
  EXPECT_EQ(toString(SchedulePrayerType::maghrib), "SchedulePrayerType.maghrib");
}

TEST_F(CalculatorTest, StatisticsInOrder) {
  await(NotificationStatsManager::saveStats(1, 1, 5, 40, 9, 3));
  EXPECT_EQ(NotificationStatsManager::getPrayerNotificationCount(), 40);
  EXPECT_EQ(NotificationStatsManager::getReminderNotificationCount(), 9);
  EXPECT_EQ(NotificationStatsManager::getMiscNotificationCount(), 5);
  EXPECT_EQ(NotificationStatsManager::getIstijabahCount(), 1);
  EXPECT_EQ(NotificationStatsManager::getWhiteDaysCount(), 3);
  EXPECT_EQ(NotificationStatsManager::getKeepAwakeCount(), 1);
  // The misc figure of 5 already contains istijabah, white days and keep-awake, so the total is 40
  // + 9 + 5 and does not add them again.
  EXPECT_EQ(NotificationStatsManager::getTotalNotificationCount(), 54);
  EXPECT_TRUE(NotificationStatsManager::getLastScheduledAt().has_value());
  EXPECT_TRUE(logged(LogLevel::info, "📊 Saved notification stats: prayer=40, reminder=9, misc=5 (istijabah=1, whiteDays=3, keepAwake=1)"));
}

}  // namespace
}  // namespace tessarin
