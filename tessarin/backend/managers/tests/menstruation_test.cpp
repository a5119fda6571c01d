/*
 * Checks how prayers are excused during a period: the queued coverage runs, the manager's switch,
 * the lists of excused prayers and marking from a habit key. A run is given the current prayer as
 * an index from 0 (Fajr) to 4 (Isha) and the time, and marks the slots from the open period's
 * start up to, but not including, that prayer. It needs the mode switched on, and opens a period
 * if there is none. Statuses read as digits: 0 is unmarked, 2 late and 3 excused. Most tests use
 * the SQL store, and one uses the preference store to check the kept list.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/time_zone.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/menstruation_coverage_sync.h"
#include "tessarin/backend/managers/menstruation_manager.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/repositories/sqlite_tracker_repository.h"
#include "tessarin/repositories/tests/store_test_support.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {
namespace {

using core::DateTime;

// The real SQL store, with a write by "another part of the app" right after a range read, a
// count of the coverage runs' batched writes, and faults on demand.
class RacingStore : public SqliteTrackerRepository {
 public:
  // Stays armed until it is reset, so the range reads made by day() repeat the write as well.
  std::optional<PrayerIdentifier> writeAfterRangeRead;
  // Counts down by one per read, so a value of 1 fails a single run and lets the next one through.
  int failPeriodReads = 0;
  // Looked at by the single-slot write only; the batched write is made to fail with a database
  // trigger instead.
  bool failWrites = false;
  // `batches` counts attempts, including those that fail, while `marks` counts the slots that were
  // really marked.
  int batches = 0, marks = 0;

  runtime::Future<DayPrayerStatuses> getPrayerStatusesForDateRange(DateTime start, DateTime end) override {
    auto reading = SqliteTrackerRepository::getPrayerStatusesForDateRange(start, end);
    auto statuses = co_await reading;
    if (writeAfterRangeRead) {
      auto writing = SqliteTrackerRepository::setPrayerStatus(writeAfterRangeRead->date, writeAfterRangeRead->prayerName, 1);
      co_await writing;
    }
    // The statuses were read before the write above, so the caller works from a picture that is
    // already out of date. That is the race a run has to survive.
    co_return statuses;
  }
  runtime::Future<std::vector<MenstruationPeriodEntry>> getMenstruationPeriods() override {
    if (failPeriodReads > 0) {
      --failPeriodReads;
      throw std::runtime_error("periods unreadable");
    }
    return SqliteTrackerRepository::getMenstruationPeriods();
  }
  runtime::Future<void> setPrayerExcusedForMenstruation(DateTime date, PrayerName prayer) override {
    if (failWrites) throw std::runtime_error("disk full");
    return SqliteTrackerRepository::setPrayerExcusedForMenstruation(date, prayer);
  }
  runtime::Future<std::vector<PrayerIdentifier>> markPrayersExcusedForMenstruationIfUnmarked(
      std::vector<PrayerIdentifier> slots) override {
    ++batches;
    auto marking = SqliteTrackerRepository::markPrayersExcusedForMenstruationIfUnmarked(std::move(slots));
    auto marked = co_await marking;
    // Adds what the store reports as marked and not what was asked for, so slots that already had
    // a status do not count.
    marks += int(marked.size());
    co_return marked;
  }
};

class MenstruationTest : public testing::TrackerStoreTest {
 protected:
  void SetUp() override {
    TrackerStoreTest::SetUp();
    saved_ = &core::TimeZone::device();
    core::TimeZone::setDevice(core::TimeZone::get("Europe/London"));
    store = std::make_unique<RacingStore>();
    // The sync keeps a plain pointer to this store, so TearDown lets queued runs finish and
    // withdraws the pointer before it destroys the store.
    MenstruationCoverageSync::setRepositoryForTesting(store.get());
    loop.setWallClock(DateTime::local(2025, 3, 3, 18, 30));
  }
  void TearDown() override {
    loop.runUntilIdle();
    MenstruationCoverageSync::setRepositoryForTesting(nullptr);
    store.reset();
    core::TimeZone::setDevice(*saved_);
    TrackerStoreTest::TearDown();
  }

  // Day d of March 2025, its five statuses as one text ("03300").
  std::string day(int d) {
    // The range covers a single day, and the store returns an entry for it even when nothing is
    // recorded, so the first element can be read directly. The digits follow the order of the
    // day's prayers: "31333" means that only Dhuhr has status 1 and the rest are excused.
    auto all = await(store->getPrayerStatusesForDateRange(DateTime::local(2025, 3, d), DateTime::local(2025, 3, d)));
    std::string out;
    for (auto p : kAllPrayerNames) out += std::to_string(all.begin()->second[p]);
    return out;
  }
  void openPeriod(int d, PrayerName p) {
    // The mode is set as well, because a period alone does not make a run mark anything.
    await(store->setIsMenstruating(true));
    (void)await(store->addMenstruationPeriod(DateTime::local(2025, 3, d), p));
  }

  std::unique_ptr<RacingStore> store;

 private:
  const core::TimeZone* saved_ = nullptr;
};

TEST_F(MenstruationTest, ARunMarksThePeriodUpToTheCurrentPrayerAndKeepsWhatOthersWrote) {
  openPeriod(1, PrayerName::asr);
  await(store->setPrayerStatus(DateTime::local(2025, 3, 1), PrayerName::maghrib, 2));  // marked late already
  // Written by another part of the app between the range read and the slot's own read.
  store->writeAfterRangeRead = PrayerIdentifier{DateTime::local(2025, 3, 2), PrayerName::dhuhr};

  await(MenstruationCoverageSync::sync(3, DateTime::local(2025, 3, 3, 18, 30)));  // day 3, Maghrib
  // Fajr and Dhuhr come before the start at Asr and stay 0, and the late Maghrib keeps its 2.
  EXPECT_EQ(day(1), "00323");
  // The run's range read still showed Dhuhr as unmarked. The 1 survives because the write checks
  // each slot again before it marks it.
  EXPECT_EQ(day(2), "31333");
  EXPECT_EQ(day(3), "33300");  // the current prayer is not marked
  EXPECT_EQ(store->batches, 1);  // one write for the run
  // Day 1 gives two marks (Asr, Isha), day 2 four (all but Dhuhr) and day 3 three (Fajr to Asr): 9
  // in all.
  EXPECT_EQ(store->marks, 9);

  // A second run finds nothing left; the prayer after Maghrib marks it.
  store->writeAfterRangeRead.reset();
  store->marks = 0;
  // Half an hour later Maghrib is still the current prayer, so there is no new slot.
  await(MenstruationCoverageSync::sync(3, DateTime::local(2025, 3, 3, 19)));
  EXPECT_EQ(store->marks, 0);
  await(MenstruationCoverageSync::sync(4, DateTime::local(2025, 3, 3, 20)));
  // With Isha current, Maghrib has passed and is marked; Isha itself is not.
  EXPECT_EQ(day(3), "33330");
  // Still one period, open.
  auto periods = await(store->getMenstruationPeriods());
  ASSERT_EQ(periods.size(), 1u);
  EXPECT_FALSE(periods[0].endDayKey.has_value());
}

TEST_F(MenstruationTest, WithoutAnOpenPeriodARunOpensOneAtTheCurrentPrayer) {
  await(store->setIsMenstruating(true));
  await(MenstruationCoverageSync::sync(3, DateTime::local(2025, 3, 3, 18, 30)));
  auto periods = await(store->getMenstruationPeriods());
  ASSERT_EQ(periods.size(), 1u);
  // A day key is the date written as one number, year, month and day, so 3 March 2025 is 20250303.
  EXPECT_EQ(periods[0].startDayKey, 20250303);
  EXPECT_EQ(periods[0].startPrayer, 3);
  EXPECT_EQ(day(3), "00000");  // nothing before the start prayer
  // The next morning, during Fajr: the evening's two prayers.
  await(MenstruationCoverageSync::sync(0, DateTime::local(2025, 3, 4, 5)));
  // The start prayer is part of the period: Maghrib, where it opened, is marked together with
  // Isha.
  EXPECT_EQ(day(3), "00033");
  EXPECT_EQ(day(4), "00000");
}

TEST_F(MenstruationTest, NothingIsMarkedWhileTheModeIsOffOrThePeriodIsTooOld) {
  (void)await(store->addMenstruationPeriod(DateTime::local(2025, 3, 1), PrayerName::fajr));  // mode off
  await(MenstruationCoverageSync::sync(4, DateTime::local(2025, 3, 3, 21)));
  EXPECT_EQ(day(1), "00000");
  // Not even an empty write is attempted while the mode is off.
  EXPECT_EQ(store->batches, 0);

  // 61 calendar days after the start: no slots at all.
  await(store->setIsMenstruating(true));
  // From 1 March to 1 May is 61 days, one over the limit. The run then marks nothing at all rather
  // than the latest 60 days.
  await(MenstruationCoverageSync::sync(4, DateTime::local(2025, 5, 1, 21)));
  EXPECT_EQ(store->marks, 0);
  EXPECT_EQ(day(1), "00000");
  // 60 days: the whole span.
  await(MenstruationCoverageSync::sync(0, DateTime::local(2025, 4, 30, 4)));
  // From 1 March to 30 April is 60 days. Fajr is current, so the last day adds nothing, and 60
  // days of 5 prayers make 300 marks.
  EXPECT_EQ(store->marks, 300);
}

TEST_F(MenstruationTest, RunsQueueOneAfterAnotherAndAFailedRunDoesNotBreakTheChain) {
  await(store->setIsMenstruating(true));
  // Two runs queued at once open one period between them.
  auto first = MenstruationCoverageSync::sync(1, DateTime::local(2025, 3, 3, 9));
  auto second = MenstruationCoverageSync::sync(2, DateTime::local(2025, 3, 3, 15));
  // Waiting for the second run alone is enough, since it cannot start before the first has ended.
  await(second);
  EXPECT_TRUE(first.isDone());
  EXPECT_EQ(await(store->getMenstruationPeriods()).size(), 1u);
  // The first run opens the period at Dhuhr and has nothing to mark yet; the second, at Asr, finds
  // that period and marks Dhuhr.
  EXPECT_EQ(day(3), "03000");

  // Only the first of the two runs below meets the failure, so the second shows that the queue
  // goes on.
  store->failPeriodReads = 1;
  auto failing = MenstruationCoverageSync::sync(4, DateTime::local(2025, 3, 3, 20));
  auto after = MenstruationCoverageSync::sync(4, DateTime::local(2025, 3, 3, 20));
  await(failing);  // never fails
  await(after);
  EXPECT_TRUE(logged(LogLevel::error, "Menstruation coverage sync failed: periods unreadable"));
  // The second run has caught up with Asr and Maghrib, so the failed one cost no marks.
  EXPECT_EQ(day(3), "03330");

  // A store failure inside the run's write (at day 4's Dhuhr) leaves none of its marks, nor a
  // half-written day; the next run marks them all.
  {
    // A connection of its own, closed at the end of this block, so that it is gone before the run
    // writes.
    testing::RawDb raw(dbFile());
    // The run has three slots to write: Isha of day 3, then Fajr and Dhuhr of day 4. The trigger
    // rejects the insert for Dhuhr alone, so whatever was written for the other two has to be
    // undone with it.
    raw.exec("CREATE TRIGGER fail_mark BEFORE INSERT ON prayer_habits WHEN NEW.day_key = 20250304 AND NEW.prayer = 1 "
             "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  }
  await(MenstruationCoverageSync::sync(2, DateTime::local(2025, 3, 4, 15)));
  EXPECT_TRUE(logged(LogLevel::error, "Menstruation coverage sync failed: "));
  EXPECT_TRUE(logged(LogLevel::error, "disk full"));
  // Isha could have been written by itself, but it stays 0 because the batch succeeds or fails as
  // a whole.
  EXPECT_EQ(day(3), "03330");
  EXPECT_EQ(day(4), "00000");
  testing::RawDb(dbFile()).exec("DROP TRIGGER fail_mark");
  // The same arguments again: a run works out its slots from the stored period, so nothing needs
  // to be remembered from the failed one.
  await(MenstruationCoverageSync::sync(2, DateTime::local(2025, 3, 4, 15)));
  EXPECT_EQ(day(3), "03333");
  EXPECT_EQ(day(4), "33000");
}

TEST_F(MenstruationTest, SwitchingOnAtMaghribAndOffAtTheNextFajr) {
  MenstruationManager manager(store.get());
  // Switching on opens the period at the current prayer, so there is no earlier slot to excuse
  // yet.
  await(manager.setMenstruating(3, DateTime::local(2025, 3, 3, 18, 30), true));
  EXPECT_TRUE(await(store->getIsMenstruating()));
  EXPECT_EQ(day(3), "00000");

  await(manager.setMenstruating(0, DateTime::local(2025, 3, 4, 5, 10), false));
  // Switching off also fills in what has passed since the last run, here Maghrib and Isha, without
  // a separate sync.
  EXPECT_EQ(day(3), "00033");
  EXPECT_EQ(day(4), "00000");  // today's Fajr ends the period, not excused
  auto periods = await(store->getMenstruationPeriods());
  ASSERT_EQ(periods.size(), 1u);
  // The end is stored as the first prayer outside the period: Fajr of 4 March is its end and stays
  // unmarked.
  EXPECT_EQ(periods[0].endDayKey, 20250304);
  EXPECT_EQ(periods[0].endPrayer, 0);
  EXPECT_FALSE(await(store->getIsMenstruating()));
}

TEST_F(MenstruationTest, TheExcusedPrayersOfAWindow) {
  MenstruationManager manager(store.get());
  EXPECT_TRUE(await(manager.getMenstruationPrayers()).empty());
  // Stored out of order on purpose; the list below comes back sorted by day and, within a day, by
  // prayer.
  for (auto [d, p] : {std::pair{2, PrayerName::isha}, {1, PrayerName::dhuhr}, {2, PrayerName::fajr}}) {
    await(store->setPrayerExcusedForMenstruation(DateTime::local(2025, 3, d), p));
  }
  // A status other than 3 must not appear in the list.
  await(store->setPrayerStatus(DateTime::local(2025, 3, 2), PrayerName::asr, 1));
  EXPECT_EQ(await(manager.getMenstruationPrayers()),
            (std::vector<std::string>{"habit,2025,3,1,Dhuhr", "habit,2025,3,2,Fajr", "habit,2025,3,2,Isha"}));
  EXPECT_EQ(await(manager.getMenstruationPrayersWithoutContext()).size(), 3u);
  // The end is earlier than the start by the clock, but both fall on 2 March. Only the calendar
  // day counts, so Fajr and Isha are both found, dated at midnight.
  auto window = await(manager.getMenstruationPrayerIdentifiersInternal(DateTime::local(2025, 3, 2, 12),
                                                                       DateTime::local(2025, 3, 2, 8)));
  ASSERT_EQ(window.size(), 2u);
  EXPECT_EQ(window[0].date, DateTime::local(2025, 3, 2));

  // The keys of some days only: those of the default window.
  using List = std::vector<std::string>;
  await(store->setPrayerExcusedForMenstruation(DateTime::local(2025, 3, 6), PrayerName::asr));  // after today
  // The rows cover one day with its hours reversed, a range that begins before the first stored
  // day, a day after today whose stored Asr is left out, and days in reverse order, which give an
  // empty list.
  struct Days {
    DateTime first, last;
    List keys;
  } days[] = {{DateTime::local(2025, 3, 2, 23), DateTime::local(2025, 3, 2, 1), {"habit,2025,3,2,Fajr", "habit,2025,3,2,Isha"}},
              {DateTime::local(2025, 2, 1), DateTime::local(2025, 3, 1), {"habit,2025,3,1,Dhuhr"}},
              {DateTime::local(2025, 3, 6), DateTime::local(2025, 3, 6), {}},
              {DateTime::local(2025, 3, 2), DateTime::local(2025, 3, 1), {}}};
  for (const auto& d : days) EXPECT_EQ(await(manager.getMenstruationPrayersBetween(d.first, d.last)), d.keys);

  // In 2021 the default window holds today alone.
  loop.setWallClock(DateTime::local(2021, 6, 1, 12));
  await(store->setPrayerExcusedForMenstruation(DateTime::local(2021, 5, 31), PrayerName::fajr));
  await(store->setPrayerExcusedForMenstruation(DateTime::local(2021, 6, 1), PrayerName::fajr));
  EXPECT_EQ(await(manager.getMenstruationPrayers()), (std::vector<std::string>{"habit,2021,6,1,Fajr"}));
  // Naming 31 May explicitly does not widen the window, so its stored Fajr stays out.
  EXPECT_EQ(await(manager.getMenstruationPrayersBetween(DateTime::local(2021, 5, 31), DateTime::local(2021, 5, 31))),
            List{});
}

// The list kept between calls over the preference store: never older than the last write, the
// current day or the store in place.
TEST_F(MenstruationTest, AKeptExcusedListNeverOutlivesAWriteTheDayOrTheStore) {
  SharedPrefsTrackerRepository keys;
  MenstruationManager manager(&keys);
  using List = std::vector<std::string>;
  await(keys.setPrayerExcusedForMenstruation(DateTime::local(2025, 3, 2), PrayerName::fajr));
  // This first read gives the manager a list to keep, which the write below has to make stale.
  EXPECT_EQ(await(manager.getMenstruationPrayers()), (List{"habit,2025,3,2,Fajr"}));
  EXPECT_EQ(await(manager.getMenstruationPrayersBetween(DateTime::local(2025, 3, 2), DateTime::local(2025, 3, 2))),
            (List{"habit,2025,3,2,Fajr"}));
  // Changes a slot from excused to another status, so an entry has to leave the kept list.
  await(keys.setPrayerStatus(DateTime::local(2025, 3, 2), PrayerName::fajr, 1));
  EXPECT_EQ(await(manager.getMenstruationPrayersBetween(DateTime::local(2025, 3, 2), DateTime::local(2025, 3, 2))),
            List{});
  EXPECT_EQ(await(manager.getMenstruationPrayers()), List{});
  await(keys.setPrayerExcusedForMenstruation(DateTime::local(2025, 3, 3), PrayerName::asr));
  // Tomorrow lies outside today's window, until the day changes.
  await(keys.setPrayerExcusedForMenstruation(DateTime::local(2025, 3, 4), PrayerName::fajr));
  // Fajr of 4 March is already stored, but the clock still stands on 3 March.
  EXPECT_EQ(await(manager.getMenstruationPrayers()), (List{"habit,2025,3,3,Asr"}));
  // Nothing is written here; the change of day by itself has to renew the list, which now takes in
  // Fajr of 4 March.
  loop.setWallClock(DateTime::local(2025, 3, 4, 0, 5));
  EXPECT_EQ(await(manager.getMenstruationPrayers()), (List{"habit,2025,3,3,Asr", "habit,2025,3,4,Fajr"}));
  // Another preference store put in place answers with its own content.
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory({{"habit,2025,3,1,Isha", int64_t{3}}}));
  // None of the former store's entries remain, although the manager and the repository are the
  // same objects.
  EXPECT_EQ(await(manager.getMenstruationPrayers()), (List{"habit,2025,3,1,Isha"}));
  // A store that cannot stamp its reads (the SQL one) is read every time.
  MenstruationManager sql(store.get());
  EXPECT_EQ(await(sql.getMenstruationPrayers()), List{});
  await(store->setPrayerExcusedForMenstruation(DateTime::local(2025, 3, 4), PrayerName::dhuhr));
  // The first read returned an empty list; if that had been kept, the new mark would be missing
  // here.
  EXPECT_EQ(await(sql.getMenstruationPrayers()), (List{"habit,2025,3,4,Dhuhr"}));
}

TEST_F(MenstruationTest, MarkingFromAHabitKeyTakesOnlyRealHabitKeys) {
  struct Case {
    const char* key;
    bool stored;
    // Null for keys that are accepted, in which case no log line is looked for.
    const char* log;  // the error line's beginning
  };
  // There are two kinds of refusal. A wrong first part or fewer than five parts is a format error,
  // while a number, date or prayer name that does not hold up is reported as a failed mark. The
  // prayer name is matched without regard to case, so "asr" is stored.
  const Case cases[] = {
      {"habit,2024,3,5,asr", true, nullptr},
      {"habit,2024,3,6,Isha,extra", true, nullptr},  // parts after the fifth are ignored
      {"habit,2024,3,5", false, "Invalid prayer string format: habit,2024,3,5"},
      {"x,2024,3,7,Asr", false, "Invalid prayer string format: x,2024,3,7,Asr"},
      {"habit,2024,x,5,Asr", false, "Failed to mark prayer excused for habit,2024,x,5,Asr: "},
      {"habit,2024,1,32,Fajr", false, "Failed to mark prayer excused for habit,2024,1,32,Fajr: "},
      {"habit,2023,2,29,Fajr", false, "Failed to mark prayer excused for habit,2023,2,29,Fajr: "},
      {"habit,2024,3,8,Sunrise", false, "Failed to mark prayer excused for habit,2024,3,8,Sunrise: Invalid prayer name: Sunrise"},
  };
  for (const auto& c : cases) {
    // Emptied for each row, so that a line from an earlier key cannot satisfy the search.
    ZandrelLogger::clearLogs();
    EXPECT_EQ(await(MenstruationManager::markPrayerExcusedFromKey(c.key, store.get())), c.stored) << c.key;
    if (c.log) {
      bool found = false;
      // Compares the beginning only, because some rows give just the start of the message and
      // leave out the reason that follows.
      for (const auto& e : ZandrelLogger::logs()) found |= e.level == LogLevel::error && e.message.rfind(c.log, 0) == 0;
      EXPECT_TRUE(found) << c.key;
    }
  }
  EXPECT_EQ(await(store->getPrayerStatus(DateTime::local(2024, 3, 5), PrayerName::asr)), 3);
  EXPECT_EQ(await(store->getPrayerStatus(DateTime::local(2024, 3, 6), PrayerName::isha)), 3);
  // "Day 32 of January" is not rolled into February.
  EXPECT_EQ(await(store->getPrayerStatus(DateTime::local(2024, 2, 1), PrayerName::fajr)), 0);
  // Likewise 29 February 2023, which does not exist, has not become 1 March.
  EXPECT_EQ(await(store->getPrayerStatus(DateTime::local(2023, 3, 1), PrayerName::fajr)), 0);

  store->failWrites = true;
  // The key is valid, so the refusal comes from the store; its exception is turned into false and
  // a log line and does not reach the caller.
  EXPECT_FALSE(await(MenstruationManager::markPrayerExcusedFromKey("habit,2024,3,9,Fajr", store.get())));
  EXPECT_TRUE(logged(LogLevel::error, "Failed to mark prayer excused for habit,2024,3,9,Fajr: disk full"));
}

}  // namespace
}  // namespace tessarin
