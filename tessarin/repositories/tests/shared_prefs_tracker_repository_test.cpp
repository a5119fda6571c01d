/*
 * Checks the two tracker stores against one shared set of expectations, then pins down the keys
 * and texts of the preference store by itself. The shared tests run once per store through the
 * common interface, so a difference in behaviour shows as one parameter failing. The later tests
 * plant raw values in prefs, call the store, and compare the raw values again, because data
 * already saved must stay readable. Writes that overlap and writes that fail on the disk are tried
 * against a real preferences file.
 */
#include "tessarin/repositories/shared_prefs_tracker_repository.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/defaults_file.h"
#include "tessarin/repositories/sqlite_tracker_repository.h"
#include "tessarin/repositories/tests/store_test_support.h"

namespace tessarin {
namespace {

using core::DateTime;
using testing::failsWith;
using testing::TrackerStoreTest;

// What both stores must agree on, run against each.
class BothStoresTest : public TrackerStoreTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The base set-up runs first and the store is made after it. TearDown goes the opposite way and
  // drops the store before the base takes its environment down.
  void SetUp() override {
    TrackerStoreTest::SetUp();
    if (std::string(GetParam()) == "prefs") {
      store = std::make_unique<SharedPrefsTrackerRepository>();
    } else {
      store = std::make_unique<SqliteTrackerRepository>();
    }
  }
  void TearDown() override {
    store.reset();
    TrackerStoreTest::TearDown();
  }
  std::unique_ptr<TrackerRepository> store;
};

INSTANTIATE_TEST_SUITE_P(Stores, BothStoresTest, ::testing::Values("prefs", "sqlite"));

TEST_P(BothStoresTest, StatusesReadBackAndRangesListEveryDay) {
  EXPECT_EQ(await(store->getPrayerStatus(DateTime::local(2024, 3, 30), PrayerName::asr)), 0);
  // The time of day is not part of the slot: written at 18:05, it is read back below with 1:00 of
  // the same date.
  await(store->setPrayerStatus(DateTime::local(2024, 3, 30, 18, 5), PrayerName::asr, 2));
  await(store->setPrayerStatus(DateTime::local(2024, 3, 31), PrayerName::fajr, 1, PrayerSource::liveActivity));
  await(store->setPrayerExcusedForMenstruation(DateTime::local(2024, 4, 1), PrayerName::isha));
  EXPECT_EQ(await(store->getPrayerStatus(DateTime::local(2024, 3, 30, 1), PrayerName::asr)), 2);
  EXPECT_TRUE(await(store->isPrayerExcusedForMenstruation(DateTime::local(2024, 4, 1), PrayerName::isha)));
  EXPECT_FALSE(await(store->isPrayerExcusedForMenstruation(DateTime::local(2024, 3, 30), PrayerName::asr)));

  // The start is given as 22:00 but its day counts whole. The range runs over the month's end and
  // gives 30 March, 31 March and 1 April, both ends included.
  auto range = await(store->getPrayerStatusesForDateRange(DateTime::local(2024, 3, 30, 22), DateTime::local(2024, 4, 1)));
  ASSERT_EQ(range.size(), 3u);
  auto it = range.begin();
  EXPECT_EQ(it->first, DateTime::local(2024, 3, 30));
  EXPECT_EQ(it->second.size(), 5u);
  EXPECT_EQ(it->second.at(PrayerName::asr), 2);
  // Nothing was stored for this prayer. A listed day still carries all five, with 0 for unmarked,
  // so callers can use at without checking.
  EXPECT_EQ(it->second.at(PrayerName::fajr), 0);
  EXPECT_EQ((++it)->second.at(PrayerName::fajr), 1);
  EXPECT_EQ((++it)->second.at(PrayerName::isha), 3);
  // An end before the start is an empty range, not an error.
  EXPECT_TRUE(await(store->getPrayerStatusesForDateRange(DateTime::local(2024, 4, 2), DateTime::local(2024, 4, 1))).empty());

  // Gives just the prayers asked for, and the one-day range still yields its day. The answer is a
  // map, so the order in which prayers are named does not matter.
  auto listed = await(store->getPrayerStatusesWithMenstruationInfo(DateTime::local(2024, 4, 1), DateTime::local(2024, 4, 1),
                                                                   {PrayerName::isha, PrayerName::fajr}));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed.begin()->second, (std::map<PrayerName, int64_t>{{PrayerName::fajr, 0}, {PrayerName::isha, 3}}));
}

TEST_P(BothStoresTest, CompletedDaysCountOnlyOnTimeOrExcusedPrayers) {
  // Day 1 has five prayers at 1. Days 2, 3 and 4 differ from it in one prayer each: asr 2, asr 3
  // and isha 2. Day 5 has nothing stored.
  auto day = [](int d) { return DateTime::local(2024, 3, d); };
  for (PrayerName p : kAllPrayerNames) {
    await(store->setPrayerStatus(day(1), p, 1));
    await(store->setPrayerStatus(day(2), p, p == PrayerName::asr ? 2 : 1));
    await(store->setPrayerStatus(day(3), p, p == PrayerName::asr ? 3 : 1));
    await(store->setPrayerStatus(day(4), p, p == PrayerName::isha ? 2 : 1));
  }
  std::vector<PrayerName> all(std::begin(kAllPrayerNames), std::end(kAllPrayerNames));
  // Excuses exactly the prayers that spoil days 2 and 4, which then count as complete although the
  // stored status is still 2.
  ExcusedPrayersByDay excused{{day(2), {PrayerName::asr}}, {day(4), {PrayerName::isha}}};
  auto complete = await(store->getCompletedDaysForRange(day(1), day(5), excused, all));
  // Day 3's stored 3 counts only through the excused set, which does not hold it.
  EXPECT_EQ(complete, (std::set<DateTime>{day(1), day(2), day(4)}));
  // Without the excused set just day 1 is left, so a stored 2 or 3 does not complete a prayer by
  // itself.
  EXPECT_EQ(await(store->getCompletedDaysForRange(day(1), day(5), {}, all)), (std::set<DateTime>{day(1)}));
  // No required prayers: every day.
  EXPECT_EQ(await(store->getCompletedDaysForRange(day(4), day(5), {}, {})).size(), 2u);
}

TEST_P(BothStoresTest, AStatusOutsideTheModelIsRefused) {
  // The refusal is logged and the call completes normally. Checking both the preference key and
  // the row count covers either parameter, as the store not under test stays empty in any case.
  for (int64_t bad : {4, -1, 99}) {
    await(store->setPrayerStatus(DateTime::local(2024, 3, 7), PrayerName::maghrib, bad));
  }
  EXPECT_EQ(await(store->getPrayerStatus(DateTime::local(2024, 3, 7), PrayerName::maghrib)), 0);
  EXPECT_TRUE(logged(LogLevel::error, "Refused prayer status 4 for habit,2024,3,7,Maghrib"));
  EXPECT_FALSE(prefs->containsKey("habit,2024,3,7,Maghrib"));
  EXPECT_EQ(await(TrackerDatabase::instance()->getPrayerHabitsCount()), 0);
}

TEST_P(BothStoresTest, FlagsAndCountersDefaultAndStore) {
  EXPECT_FALSE(await(store->getIsMenstruating()));
  EXPECT_FALSE(await(store->getBadgeStatus(3)));
  EXPECT_FALSE(await(store->getBadgeModalShown(3)));
  EXPECT_EQ(await(store->getFeedbackPrayerDayStreak()), 0);
  EXPECT_FALSE(await(store->getFeedbackModalShown()));
  await(store->setIsMenstruating(true));
  await(store->setBadgeStatus(3, true));
  // Uses another badge than the status above, so a store that mixed up the two flags or ignored
  // the number would be noticed.
  await(store->setBadgeModalShown(6, true));
  await(store->setFeedbackPrayerDayStreak(12));
  await(store->setFeedbackModalShown(true));
  EXPECT_TRUE(await(store->getIsMenstruating()));
  EXPECT_TRUE(await(store->getBadgeStatus(3)));
  EXPECT_FALSE(await(store->getBadgeStatus(4)));
  EXPECT_TRUE(await(store->getBadgeModalShown(6)));
  EXPECT_EQ(await(store->getFeedbackPrayerDayStreak()), 12);
  EXPECT_TRUE(await(store->getFeedbackModalShown()));
}

// --- the preference store's own keys and formats ---

class SharedPrefsStoreTest : public TrackerStoreTest {
 protected:
  SharedPrefsTrackerRepository store;
  // A missing list reads as an empty one, so a failed expectation shows contents instead of
  // throwing on an empty optional.
  std::vector<std::string> list(const std::string& key) { return prefs->getStringList(key).value_or(std::vector<std::string>{}); }
};

TEST_F(SharedPrefsStoreTest, KeysAreByteExact) {
  await(store.setPrayerStatus(DateTime::local(2024, 3, 7), PrayerName::maghrib, 1));
  EXPECT_EQ(prefs->getInt("habit,2024,3,7,Maghrib"), 1);
  EXPECT_EQ(SharedPrefsTrackerRepository::buildPrayerHabitKey(2025, 12, 1, "Isha"), "habit,2025,12,1,Isha");
  // Year and month are joined without a separator or padding: 1446 and 9 give 14469, 1446 and 11
  // give 144611. Padding the month would lose sight of lists already saved.
  EXPECT_EQ(SharedPrefsTrackerRepository::buildWhiteDaysKey(1446, 9), "14469-white_fasting_days");
  EXPECT_EQ(SharedPrefsTrackerRepository::buildWhiteDaysKey(1446, 11), "144611-white_fasting_days");
  await(store.setBadgeStatus(2, true));
  await(store.setBadgeModalShown(2, true));
  await(store.setFeedbackPrayerDayStreak(3));
  await(store.setFeedbackModalShown(true));
  await(store.setIsMenstruating(true));
  // Compares the whole set of keys, so a write that left an extra key behind would fail here too.
  EXPECT_EQ(prefs->getKeys(), (std::set<std::string>{"habit,2024,3,7,Maghrib", "badge_2", "badge_modal_shown_2",
                                                      "feedbackPrayerDayStreak", "feedbackModalShown", "isMenstruating"}));
}

TEST_F(SharedPrefsStoreTest, MissedFastsKeepTheFirstOfEachDayAndSkipBadTexts) {
  std::string firstOfDay =
      R"({"id":null,"date":"2025-03-05 00:00:00.000","reason":"Travel","isMadeUp":"false","dateTimeMadeUp":"null","hijriDay":null,"hijriMonth":null,"hijriYear":null})";
  (void)prefs->setStringList("missed_fasting_days",
                       {"not json", firstOfDay,
                        R"({"id":"b","date":"2025-03-05 12:00:00.000","reason":"Health","isMadeUp":"true","dateTimeMadeUp":"null"})",
                        R"({"id":"c","date":"2025-03-06 00:00:00.000","reason":"Other","isMadeUp":"false","dateTimeMadeUp":"null"})"});
  auto fasts = await(store.getMissedFastingDays());
  // Four texts give two fasts. The first is not JSON, and the one with id b falls on 5 March as
  // well, at 12:00, so the earlier element for that day wins.
  ASSERT_EQ(fasts.size(), 2u);
  EXPECT_EQ(fasts[0].reason, "Travel");
  EXPECT_EQ(fasts[1].id, "c");
  EXPECT_EQ(await(store.getMissedFastingDaysCounter()), 2);
  // The day is taken: the first element's id (none: the empty text), nothing written.
  FastingDay again;
  // Nine o'clock on a day already listed: fasts are matched by calendar day, not by the exact
  // time.
  again.date = DateTime::local(2025, 3, 5, 9);
  again.reason = "Pregnancy";
  EXPECT_EQ(await(store.addMissedFastingDay(again)), "");
  EXPECT_EQ(list("missed_fasting_days").size(), 4u);
  // A made-up update replaces the first element of that date, as given.
  FastingDay madeUp = again;
  madeUp.isMadeUp = true;
  madeUp.dateTimeMadeUp = DateTime::local(2025, 4, 1);
  await(store.updateMissedFastingDay(madeUp));
  EXPECT_EQ(list("missed_fasting_days")[0], "not json");
  // The element at index 1 is replaced because the unreadable text before it matches no date. The
  // text with id b keeps its place, so the list does not shrink.
  EXPECT_EQ(list("missed_fasting_days")[1], madeUp.toJson().dump());
  // The counter leaves out fasts that are made up. The day of 5 March is now made up and 6 March
  // remains.
  EXPECT_EQ(await(store.getMissedFastingDaysCounter()), 1);
  // An update of a date with no fast writes nothing.
  FastingDay elsewhere = again;
  elsewhere.date = DateTime::local(2025, 1, 1);
  await(store.updateMissedFastingDay(elsewhere));
  EXPECT_EQ(list("missed_fasting_days").size(), 4u);
  // Removal takes every element of the day and leaves the bad text.
  await(store.removeMissedFastingDay(DateTime::local(2025, 3, 5, 23)));
  EXPECT_EQ(list("missed_fasting_days"), (std::vector<std::string>{
                                             "not json",
                                             R"({"id":"c","date":"2025-03-06 00:00:00.000","reason":"Other","isMadeUp":"false","dateTimeMadeUp":"null"})"}));
}

TEST_F(SharedPrefsStoreTest, ANewMissedFastGetsAnIdAndItsExactText) {
  FastingDay f;
  f.date = DateTime::local(2025, 3, 5);
  f.reason = "Travel";
  std::string id = await(store.addMissedFastingDay(f));
  EXPECT_EQ(id.size(), 36u);
  // The text is compared byte for byte: the flag and the missing made-up time are the strings
  // false and null, while the missing Hijri fields are real JSON nulls.
  EXPECT_EQ(list("missed_fasting_days"),
            (std::vector<std::string>{R"({"id":")" + id +
                                      R"(","date":"2025-03-05 00:00:00.000","reason":"Travel","isMadeUp":"false","dateTimeMadeUp":"null","hijriDay":null,"hijriMonth":null,"hijriYear":null})"}));
  f.date = DateTime::local(2025, 3, 6);
  f.id = "mine";
  EXPECT_EQ(await(store.addMissedFastingDay(f)), "mine");
  FastingDay sameDay = f;
  sameDay.id = "other";
  // The day is already taken by the fast with id mine, so that id is returned and the new one is
  // dropped.
  EXPECT_EQ(await(store.addMissedFastingDay(sameDay)), "mine");
}

TEST_F(SharedPrefsStoreTest, SunnahFastsGoToTheListOfTheirKind) {
  // The braces give id, month, day, year and kind, so this is day 13 of month 9. The kind chooses
  // the list, and for White the year and month go into its key.
  SunnahFastingDay white{std::nullopt, "9", "13", "1446", "White"};
  std::string id = await(store.addSunnahFastingDay(white));
  EXPECT_EQ(list("14469-white_fasting_days"),
            (std::vector<std::string>{R"({"id":")" + id + R"(","day":"13","month":"9","year":"1446","sunnahFast":"White"})"}));
  auto back = await(store.getWhiteFastingDays(9, 1446));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].id, id);
  EXPECT_EQ(await(store.addSunnahFastingDay(white)), id);  // same Hijri day: its id, nothing written
  EXPECT_EQ(list("14469-white_fasting_days").size(), 1u);
  SunnahFastingDay shawwal{std::string("s1"), "10", "2", "1446", "Shawwal"};
  EXPECT_EQ(await(store.addSunnahFastingDay(shawwal)), "s1");
  EXPECT_EQ(await(store.getShawwalFastingDays()).size(), 1u);
  // A month that is not a number files under month 0.
  SunnahFastingDay odd{std::nullopt, "x", "1", "1446", "White"};
  await(store.addSunnahFastingDay(odd));
  // The key is the year 1446 followed by 0. The fast is kept rather than refused.
  EXPECT_EQ(list("14460-white_fasting_days").size(), 1u);
  (void)prefs->setStringList("shawwal_fasting_days", {"{}", list("shawwal_fasting_days")[0]});
  // The planted {} is no usable fast: reading passes over it, and the removal below leaves it
  // where it is.
  EXPECT_EQ(await(store.getShawwalFastingDays()).size(), 1u);
  await(store.removeSunnahFastingDay(shawwal));
  EXPECT_EQ(list("shawwal_fasting_days"), (std::vector<std::string>{"{}"}));
}

TEST_F(SharedPrefsStoreTest, MenstruationEntriesPairUp) {
  (void)prefs->setString("menstruationDates", "|habit,2024,3,2,Isha||");
  // The empty pieces around the bars are dropped before pairing. Counted as entries, they would
  // shift starts and ends against each other.
  auto periods = await(store.getMenstruationPeriods());
  ASSERT_EQ(periods.size(), 1u);
  EXPECT_EQ(periods[0].startDayKey, 20240302);
  // Prayers are numbered from fajr as 0, so isha is 4.
  EXPECT_EQ(periods[0].startPrayer, 4);
  EXPECT_FALSE(periods[0].endDayKey.has_value());
  // The saved string has no room for an id, so a period read back from it has an empty one.
  EXPECT_EQ(periods[0].id, "");
  EXPECT_TRUE(periods[0].userEntered);

  (void)prefs->setString("menstruationDates", "habit,2024,3,2,Isha");
  await(store.closeLatestOpenMenstruationPeriod(DateTime::local(2024, 3, 9), PrayerName::fajr));
  EXPECT_EQ(await(store.getMenstruationDatesString()), "habit,2024,3,2,Isha|habit,2024,3,9,Fajr");
  // Two entries make a closed pair, so there is no open period and the string stays as it was.
  await(store.closeLatestOpenMenstruationPeriod(DateTime::local(2024, 3, 10), PrayerName::fajr));
  EXPECT_EQ(await(store.getMenstruationDatesString()), "habit,2024,3,2,Isha|habit,2024,3,9,Fajr");
  std::string id = await(store.addMenstruationPeriod(DateTime::local(2024, 4, 1), PrayerName::dhuhr));
  // The caller gets an id even though the string does not keep it, so it cannot be used to find
  // the period in this store later.
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(await(store.getMenstruationDatesString()), "habit,2024,3,2,Isha|habit,2024,3,9,Fajr|habit,2024,4,1,Dhuhr");
  // Adding while a period is open appends what pairs as its end.
  await(store.addMenstruationPeriod(DateTime::local(2024, 4, 6), PrayerName::asr));
  periods = await(store.getMenstruationPeriods());
  ASSERT_EQ(periods.size(), 2u);
  EXPECT_EQ(periods[1].endDayKey, 20240406);
  EXPECT_EQ(periods[1].endPrayer, 2);

  // A start that does not parse drops its pair; an end that does not parse leaves the period open.
  (void)prefs->setString("menstruationDates", "habit,2024,3,x,Isha|habit,2024,3,9,Fajr|habit,2024,4,1,Dhuhr|habit,2024,4,1,Noon");
  periods = await(store.getMenstruationPeriods());
  // Pairs are formed by position before anything is judged. The first pair falls with its bad
  // start, and its good end on 9 March does not move up to become a start.
  ASSERT_EQ(periods.size(), 1u);
  EXPECT_EQ(periods[0].startDayKey, 20240401);
  EXPECT_FALSE(periods[0].endPrayer.has_value());
}

TEST_F(SharedPrefsStoreTest, MenstruationEntriesParseLeniently) {
  using Entry = SharedPrefsTrackerRepository::MenstruationEntry;
  // The first field is not checked and the prayer's case does not matter. The number of fields
  // does, as the sixth field below shows.
  EXPECT_EQ(SharedPrefsTrackerRepository::parseMenstruationEntry("x,2024,3,2,isha"), (Entry{20240302, 4}));
  EXPECT_EQ(SharedPrefsTrackerRepository::parseMenstruationEntry("habit,2024,3,2,Isha"), (Entry{20240302, 4}));
  EXPECT_FALSE(SharedPrefsTrackerRepository::parseMenstruationEntry("habit,2024,3,2,Isha,x"));
  EXPECT_FALSE(SharedPrefsTrackerRepository::parseMenstruationEntry("habit,2024,3,2,Sunrise"));
  // Prayer number 9 does not exist, and the builder falls back to Fajr instead of failing.
  EXPECT_EQ(SharedPrefsTrackerRepository::buildMenstruationEntry(20240302, 9), "habit,2024,3,2,Fajr");
}

TEST_F(SharedPrefsStoreTest, OverlappingListWritesBothSurviveOnDisk) {
  // A real file, so that each write waits for the disk while the next one starts.
  auto file = dataDir() / "Library" / "Preferences" / "standard.json";
  auto onDisk = await(platform::SharedPreferences::open(file));
  // The store looks up the shared instance when it is called, so the one made before this line
  // writes to the new file as well.
  platform::SharedPrefs::setInstance(onDisk);
  FastingDay a, b;
  a.date = DateTime::local(2025, 3, 5);
  a.reason = "Travel";
  b.date = DateTime::local(2025, 3, 6);
  b.reason = "Health";
  // None of the six calls is awaited before the next starts. Each changes a value that another
  // also changes, so a call working from a stale copy would wipe out its neighbour's entry.
  auto first = store.addMissedFastingDay(a);
  auto second = store.addMissedFastingDay(b);
  auto shawwal = store.addSunnahFastingDay({std::nullopt, "10", "2", "1446", "Shawwal"});
  auto shawwal2 = store.addSunnahFastingDay({std::nullopt, "10", "3", "1446", "Shawwal"});
  auto open = store.addMenstruationPeriod(DateTime::local(2024, 4, 1), PrayerName::dhuhr);
  // Has to see the period opened by the call just before it, although that write may not have
  // finished. Otherwise it would find nothing to close.
  auto close = store.closeLatestOpenMenstruationPeriod(DateTime::local(2024, 4, 6), PrayerName::asr);
  await(first);
  await(second);
  await(shawwal);
  await(shawwal2);
  await(open);
  await(close);
  // Opens the file again, so the counts below come from what was saved and not from the first
  // instance's memory.
  auto reread = await(platform::SharedPreferences::open(file));
  EXPECT_EQ(reread->getStringList("missed_fasting_days")->size(), 2u);
  EXPECT_EQ(reread->getStringList("shawwal_fasting_days")->size(), 2u);
  EXPECT_EQ(reread->getString("menstruationDates"), "habit,2024,4,1,Dhuhr|habit,2024,4,6,Asr");
}

TEST_F(SharedPrefsStoreTest, FailuresReachTheCaller) {
  // A status of another type is no failure: it reads as unmarked, as a missing one does.
  (void)prefs->setString("habit,2024,3,7,Fajr", "one");
  EXPECT_EQ(await(store.getPrayerStatus(DateTime::local(2024, 3, 7), PrayerName::fajr)), 0);
  platform::SharedPrefs::reset();
  // The error arrives through the returned future, for reads and writes alike, and is not turned
  // into a default value.
  EXPECT_TRUE(failsWith<core::StateError>(failureOf(store.getIsMenstruating()), "SharedPrefs not initialized"));
  EXPECT_TRUE(failsWith<core::StateError>(
      failureOf(store.setPrayerStatus(DateTime::local(2024, 3, 7), PrayerName::fajr, 1)), "SharedPrefs not initialized"));
  // A write that does not reach the disk is a failed write.
  auto file = dataDir() / "Library" / "Preferences" / "standard.json";
  platform::SharedPrefs::setInstance(await(platform::SharedPreferences::open(file)));
  // Fails the step that puts the new file in place, so the write gets close to its end without
  // taking effect.
  platform::DefaultsFile::setFaultHook([](std::string_view stage) {
    if (stage == "rename") throw std::runtime_error("disk full");
  });
  auto error = failureOf(store.setPrayerStatus(DateTime::local(2024, 3, 7), PrayerName::fajr, 1));
  // The hook is process-wide, so it is cleared before the check; left in place, it would fail the
  // writes of later tests.
  platform::DefaultsFile::setFaultHook(nullptr);
  // The caller learns which key was not written; the disk's own message is not what it receives.
  EXPECT_TRUE(failsWith<std::runtime_error>(error, "could not write habit,2024,3,7,Fajr"));
}

}  // namespace
}  // namespace tessarin
