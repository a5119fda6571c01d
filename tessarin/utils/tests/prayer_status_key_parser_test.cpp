/*
 * Checks that the stored spellings of a prayer-status key, comma-separated or underscored, come
 * down to one "habit,year,month,day,Prayer" form, and that a key which doesn't parse comes back
 * unchanged. The second test looks at the parsed prayer and date directly.
 */
#include "tessarin/utils/prayer_status_key_parser.h"

#include <gtest/gtest.h>

namespace tessarin {
namespace {

TEST(PrayerStatusKeyParserTest, NormalisesEveryKeyShape) {
  struct Case {
    const char* key;
    const char* habit;  // what it normalises to (itself when it does not parse)
  };
  // The underscored form has the prayer before the date, so its parts change places. A month of 13
  // rolls over: 2024,13,1 becomes 2025,1,1. One leading "pref." is dropped, a second makes the key
  // unreadable, and the "habit" prefix must be lower case.
  for (const auto& c : std::initializer_list<Case>{
           {"pref.habit,2024,3,7,maghrib", "habit,2024,3,7,Maghrib"},
           {"habit,2024,3,7,Maghrib", "habit,2024,3,7,Maghrib"},
           {"prayer_status_ISHA_2024_12_31", "habit,2024,12,31,Isha"},
           {"pref.prayer_status_fajr_2025_1_2_extra", "habit,2025,1,2,Fajr"},
           {"habit,2024,13,1,Fajr", "habit,2025,1,1,Fajr"},
           {"habit,2024,3,7,Tahajjud", "habit,2024,3,7,Tahajjud"},
           {"habit,2024,3,7,Fajr,x", "habit,2024,3,7,Fajr"},
           {"habit,2024,3", "habit,2024,3"},
           {"prayer_status_fajr_2024_3", "prayer_status_fajr_2024_3"},
           {"habit,2024,x,7,Fajr", "habit,2024,x,7,Fajr"},
           {"pref.pref.habit,2024,3,7,Fajr", "pref.pref.habit,2024,3,7,Fajr"},
           {"Habit,2024,3,7,Fajr", "Habit,2024,3,7,Fajr"},
       }) {
    EXPECT_EQ(normalizePrayerStatusKeyToHabit(c.key), c.habit) << c.key;
  }
}

TEST(PrayerStatusKeyParserTest, GivesThePrayerTextAndTheLocalDate) {
  auto parsed = parsePrayerStatusKey("pref.habit,2024,3,7,maghrib");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->prayerName, "Maghrib");
  EXPECT_EQ(parsed->date, core::DateTime::local(2024, 3, 7));
  EXPECT_EQ(parsePrayerStatusKey("habit,2024,3,7,Tahajjud")->prayerName, "Tahajjud");
  EXPECT_FALSE(parsePrayerStatusKey("habit,99999999999,1,1,Fajr"));  // beyond any date-time
}

}  // namespace
}  // namespace tessarin
