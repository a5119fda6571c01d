/*
 * Runs the SQL tracker store against a real database and compares its two sides: a case writes
 * through the store and inspects the table rows, or plants rows and reads them through the store.
 * Store and helper both go through the shared database instance, so each sees the other's rows.
 * Every await finishes one operation before the next, and later checks in a case build on the rows
 * earlier steps left.
 */
#include "tessarin/repositories/sqlite_tracker_repository.h"

#include <gtest/gtest.h>

#include "tessarin/repositories/tests/store_test_support.h"

namespace tessarin {
namespace {

using core::DateTime;
using testing::failsWith;
using testing::TrackerStoreTest;

class SqliteStoreTest : public TrackerStoreTest {
 protected:
  // Built without a database, so it looks up the shared instance for each operation instead of
  // holding one; the last case depends on this.
  SqliteTrackerRepository store;
  std::shared_ptr<TrackerDatabase> db() { return TrackerDatabase::instance(); }
};

TEST_F(SqliteStoreTest, AStatusRowKeepsItsLastSource) {
  auto day = DateTime::local(2024, 3, 7);
  await(store.setPrayerStatus(day, PrayerName::maghrib, 2, PrayerSource::liveActivity));
  auto row = await(db()->getPrayerHabit(20240307, 3));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->status, 2);
  EXPECT_EQ(row->source, 3);
  // With the source left out, 0 is written over the stored 3. The same day and prayer update the
  // existing row, so the table still holds one.
  await(store.setPrayerStatus(day, PrayerName::maghrib, 1));
  auto rows = await(db()->getAllPrayerHabits());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].status, 1);
  EXPECT_EQ(rows[0].source, 0);
}

TEST_F(SqliteStoreTest, ARowOfAnUnknownPrayerNumberReadsAsFajrInTheRange) {
  // Planted straight in the table because the store's setter takes a PrayerName. Stored prayer
  // numbers run from 0 to 4, so 7 matches none.
  await(db()->upsertPrayerHabit(20240307, 7, 2, 0));
  auto range = await(store.getPrayerStatusesForDateRange(DateTime::local(2024, 3, 7), DateTime::local(2024, 3, 7)));
  EXPECT_EQ(range.begin()->second.at(PrayerName::fajr), 2);
  auto listed = await(store.getPrayerStatusesWithMenstruationInfo(DateTime::local(2024, 3, 7), DateTime::local(2024, 3, 7),
                                                                  {PrayerName::fajr}));
  EXPECT_EQ(listed.begin()->second.at(PrayerName::fajr), 0);  // only an exact number matches here
}

// The SQL store asks for the excused rows alone; the answer is what the whole range gives.
TEST_F(SqliteStoreTest, TheExcusedPrayersOfARangeAreItsStatusThreeRows) {
  // Prayer numbers follow the list order: 0, 1, 2, 3, 4, 0. On 1 March the excused row is thus
  // prayer 1 (dhuhr), while prayer 2 has status 1 and must be left out.
  const std::pair<int64_t, int64_t> rows[] = {{20240229, 3}, {20240301, 3}, {20240301, 1}, {20240303, 2},
                                              {20240304, 3}, {20240305, 3}};
  int64_t prayer = 0;
  for (auto [day, status] : rows) await(db()->upsertPrayerHabit(day, prayer++ % 5, status, 0));
  // The ranges cover an end with a time of day, edges well beyond the rows, a span without an
  // excused row, and a start after its end.
  for (auto [from, to] : {std::pair{DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 4, 23)},
                          {DateTime::local(2024, 2, 1), DateTime::local(2024, 3, 31)},
                          {DateTime::local(2024, 3, 2), DateTime::local(2024, 3, 3)},
                          {DateTime::local(2024, 3, 5), DateTime::local(2024, 3, 1)}}) {
    // The qualified name runs the base class version on the same store, giving the reference
    // answer that the SQL override must equal.
    ExcusedPrayersByDay whole = await(store.TrackerRepository::getExcusedPrayers(from, to));
    EXPECT_EQ(await(store.getExcusedPrayers(from, to)), whole) << from.toIso8601String();
  }
  auto some = await(store.getExcusedPrayers(DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 4)));
  // 1 March with dhuhr and 4 March with isha. The excused rows of 29 February and 5 March fall
  // outside, and 3 March has status 2.
  EXPECT_EQ(some.size(), 2u);
  EXPECT_EQ(some.at(DateTime::local(2024, 3, 1)), std::set<PrayerName>{PrayerName::dhuhr});
}

TEST_F(SqliteStoreTest, MissedFastsMapToTheirRecords) {
  FastingDay f;
  f.id = "given";
  f.date = DateTime::local(2025, 3, 5, 14, 30);
  f.reason = "";
  f.hijriDay = 5;
  EXPECT_EQ(await(store.addMissedFastingDay(f)), "given");
  auto fasts = await(store.getMissedFastingDays());
  ASSERT_EQ(fasts.size(), 1u);
  EXPECT_EQ(fasts[0].id, "given");
  EXPECT_EQ(fasts[0].date, DateTime::local(2025, 3, 5));
  EXPECT_EQ(fasts[0].reason, "");  // NULL reads as the empty text
  EXPECT_FALSE(fasts[0].hijriDay.has_value());  // the table keeps no Hijri date
  EXPECT_FALSE(fasts[0].isMadeUp);
  // Another fast for the day: the id passed in comes back, the stored row keeps its own.
  FastingDay other = f;
  other.id = "second";
  EXPECT_EQ(await(store.addMissedFastingDay(other)), "second");
  EXPECT_EQ(await(store.getMissedFastingDays())[0].id, "given");
  EXPECT_EQ(await(store.getMissedFastingDaysCounter()), 1);
  // Made up without a date: the missed day's own key.
  FastingDay madeUp;
  madeUp.date = DateTime::local(2025, 3, 5);
  madeUp.isMadeUp = true;
  // Without an id the row is found by the day key of its date. The counter then falls to 0 because
  // it counts fasts not yet made up.
  await(store.updateMissedFastingDay(madeUp));
  EXPECT_EQ(await(db()->getMissedFastByDayKey(20250305))->madeUpDayKey, 20250305);
  EXPECT_EQ(await(store.getMissedFastingDaysCounter()), 0);
  EXPECT_EQ(await(store.getMissedFastingDays())[0].dateTimeMadeUp, DateTime::local(2025, 3, 5));
  // By id, with a date.
  madeUp.id = "given";
  madeUp.dateTimeMadeUp = DateTime::local(2025, 4, 2, 9);
  await(store.updateMissedFastingDay(madeUp));
  EXPECT_EQ(await(db()->getMissedFastByDayKey(20250305))->madeUpDayKey, 20250402);
  // No row for the date: logged, nothing written.
  FastingDay missing;
  missing.date = DateTime::local(2025, 1, 1);
  await(store.updateMissedFastingDay(missing));
  EXPECT_TRUE(logged(LogLevel::error, "Entry not found for date 2025-01-01 00:00:00.000 (missedDayKey=20250101)"));
  await(store.removeMissedFastingDay(DateTime::local(2025, 1, 1)));
  // Removal goes by day, so 23:00 still matches the fast of 5 March; a day without a row, as just
  // above, passes quietly.
  await(store.removeMissedFastingDay(DateTime::local(2025, 3, 5, 23)));
  EXPECT_TRUE(await(store.getMissedFastingDays()).empty());
}

TEST_F(SqliteStoreTest, SunnahFastsAreStoredByTheirGregorianDay) {
  // After the id come month, day and year as text, then the kind. With no id given, the store
  // makes one, saves it in the row and returns it.
  std::string id = await(store.addSunnahFastingDay({std::nullopt, "9", "13", "1446", "White"}));
  auto rows = await(db()->getAllSunnahFasts());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].id, id);
  EXPECT_EQ(rows[0].gregorianDayKey, 20250313);  // 13 Ramadan 1446 in the Umm al-Qura calendar
  EXPECT_EQ(rows[0].kind, 1);
  EXPECT_EQ(rows[0].status, 1);
  await(store.addSunnahFastingDay({std::string("sh"), "10", "2", "1446", "Shawwal"}));
  await(store.addSunnahFastingDay({std::string("sh-oct"), "10", "13", "1446", "White"}));
  auto white = await(store.getWhiteFastingDays(10, 1446));
  ASSERT_EQ(white.size(), 1u);  // the Shawwal fast of that month is not a white day
  EXPECT_EQ(white[0].sunnahFast, "White");
  EXPECT_EQ(white[0].day, "13");
  auto shawwal = await(store.getShawwalFastingDays());
  ASSERT_EQ(shawwal.size(), 1u);
  EXPECT_EQ(shawwal[0], (SunnahFastingDay{std::string("sh"), "10", "2", "1446", "Shawwal"}));

  // A year that is not a number reads as 0, hence 0/9/13 in the message, and the failure arrives
  // through the future.
  EXPECT_TRUE(failsWith<std::runtime_error>(failureOf(store.addSunnahFastingDay({std::nullopt, "9", "13", "year", "White"})),
                                            "Invalid Hijri date: 0/9/13"));
  // Removal by the Hijri date and kind when there is no id.
  await(store.removeSunnahFastingDay({std::nullopt, "10", "2", "1446", "Shawwal"}));
  EXPECT_TRUE(await(store.getShawwalFastingDays()).empty());
  EXPECT_TRUE(failsWith<std::runtime_error>(failureOf(store.removeSunnahFastingDay({std::nullopt, "10", "2", "1446", "Shawwal"})),
                                            "Sunnah fast not found"));
  await(store.removeSunnahFastingDay({id, "9", "13", "1446", "White"}));
  EXPECT_TRUE(await(store.getWhiteFastingDays(9, 1446)).empty());
  // Arguments run year, month, day. A month of 0 and a year the conversion does not cover give an
  // empty result rather than a throw.
  EXPECT_FALSE(SqliteTrackerRepository::hijriToGregorianDayKey(1446, 0, 1));
  EXPECT_FALSE(SqliteTrackerRepository::hijriToGregorianDayKey(1800, 1, 1));
}

TEST_F(SqliteStoreTest, TheLatestOpenPeriodIsClosed) {
  // The later period goes in first, so closing the last inserted row would pick the wrong one; the
  // latest start day must decide.
  await(store.addMenstruationPeriod(DateTime::local(2024, 3, 5), PrayerName::asr));
  await(store.addMenstruationPeriod(DateTime::local(2024, 3, 1), PrayerName::fajr));
  await(store.closeLatestOpenMenstruationPeriod(DateTime::local(2024, 3, 9), PrayerName::isha));
  for (const auto& p : await(store.getMenstruationPeriods())) {
    if (p.startDayKey == 20240305) {
      EXPECT_EQ(p.endDayKey, 20240309);
      EXPECT_EQ(p.endPrayer, 4);
    } else {
      EXPECT_FALSE(p.endDayKey.has_value());
    }
  }
}

TEST_F(SqliteStoreTest, FlagsUseTheirOwnStatKeys) {
  await(store.setFeedbackPrayerDayStreak(4));
  await(store.setFeedbackModalShown(true));
  await(store.setBadgeModalShown(1, true));
  std::set<std::string> keys;
  for (const auto& s : await(db()->getAllTrackerStats())) keys.insert(s.key);
  EXPECT_EQ(keys, (std::set<std::string>{"feedback_prayer_day_streak", "feedback_modal_shown", "badge_modal_shown_1"}));
}

TEST_F(SqliteStoreTest, EachOperationTakesTheInstanceOfTheMoment) {
  await(store.setPrayerStatus(DateTime::local(2024, 3, 7), PrayerName::fajr, 1));
  // Holding the old instance keeps its address from being reused, so the inequality below means
  // something; it also gives the pinned store a closed database.
  auto first = TrackerDatabase::instance();
  await(TrackerDatabase::discardBrokenInstance());
  EXPECT_EQ(await(store.getPrayerStatus(DateTime::local(2024, 3, 7), PrayerName::fajr)), 1);
  EXPECT_NE(TrackerDatabase::instance(), first);
  // A store given its database keeps it, closed or not.
  SqliteTrackerRepository pinned(first);
  EXPECT_TRUE(failsWith<core::StateError>(failureOf(pinned.getIsMenstruating()), "closed"));
}

}  // namespace
}  // namespace tessarin
