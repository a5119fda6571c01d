/*
 * Exercises the fasting tracker against the real preference-backed repository, wrapped so that it
 * can fail, hold its answers or count its reads. Calendar questions are static and work from a
 * page index, the fixed wall clock and a Hijri offset. Reads and writes go through the manager to
 * the store; a write reloads the affected cache and then notifies. The fixture fixes the time zone
 * and date before a manager exists and builds the manager on first use, so a test can prepare the
 * store beforehand.
 */
#include "tessarin/backend/managers/fasting_tracker_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using core::DateTime;

// The preference store's repository, made to fail on demand and counting white-day reads.
class FlakyStore : public SharedPrefsTrackerRepository {
 public:
  // When set, the overrides below throw straight from the call instead of returning a failed
  // future, so the manager has to cope with an error raised before there is anything to wait for.
  bool fail = false;
  // Holds "year-month" texts in call order. Entries are added before the failure check, so a
  // failed attempt is listed too.
  std::vector<std::string> whiteReads;
  int missedReads = 0;
  // While set, white-day reads and missed-fast additions wait for their completer here.
  bool hold = false;
  // A held call creates its completer here and the test completes it later. A second held call of
  // the same kind would replace the first completer, so a test holds one of each at a time.
  std::optional<runtime::Completer<std::vector<SunnahFastingDay>>> heldRead;
  std::optional<runtime::Completer<std::string>> heldAdd;

  runtime::Future<std::vector<FastingDay>> getMissedFastingDays() override {
    // Counted before the failure check, so this number is of attempts and not of successful reads.
    ++missedReads;
    if (fail) throw std::runtime_error("store down");
    return SharedPrefsTrackerRepository::getMissedFastingDays();
  }
  runtime::Future<int64_t> getMissedFastingDaysCounter() override {
    if (fail) throw std::runtime_error("store down");
    return SharedPrefsTrackerRepository::getMissedFastingDaysCounter();
  }
  runtime::Future<std::vector<SunnahFastingDay>> getShawwalFastingDays() override {
    if (fail) throw std::runtime_error("store down");
    return SharedPrefsTrackerRepository::getShawwalFastingDays();
  }
  runtime::Future<std::vector<SunnahFastingDay>> getWhiteFastingDays(int64_t month, int64_t year) override {
    // The arguments come month first but the text puts the year first, in the same form as
    // whiteDaysKey.
    whiteReads.push_back(std::to_string(year) + "-" + std::to_string(month));
    if (fail) throw std::runtime_error("store down");
    if (hold) return heldRead.emplace().future();
    return SharedPrefsTrackerRepository::getWhiteFastingDays(month, year);
  }
  runtime::Future<std::string> addMissedFastingDay(FastingDay fast) override {
    if (fail) throw std::runtime_error("store down");
    // A held addition never reaches the base class, so nothing is written even after the test
    // completes it.
    if (hold) return heldAdd.emplace().future();
    return SharedPrefsTrackerRepository::addMissedFastingDay(std::move(fast));
  }
  runtime::Future<void> updateMissedFastingDay(FastingDay fast) override {
    if (fail) throw std::runtime_error("store down");
    return SharedPrefsTrackerRepository::updateMissedFastingDay(std::move(fast));
  }
};

class FastingTrackerManagerTest : public ::testing::Test {
 protected:
  // Page indexes and Hijri dates follow from the device's zone and the loop's clock, so both are
  // fixed here. The expected dates in the tests hold for this day and zone only.
  void SetUp() override {
    // Remembers the device zone so that TearDown can put it back; the zone is global and would
    // otherwise carry over into other tests.
    saved_ = &core::TimeZone::device();
    core::TimeZone::setDevice(core::TimeZone::get("Europe/London"));
    platform::SharedPrefs::setInstance(prefs);
    ZandrelLogger::resetForTesting();
    // An empty console sink keeps expected failures out of the test output, while the entries can
    // still be read through logs().
    ZandrelLogger::setConsole([](std::string_view) {});
    // 29 Sha'ban 1447; the converter's 1 Ramadan 1447 is 18 February 2026.
    loop.setWallClock(DateTime::local(2026, 2, 17, 14, 30));
  }
  // The order matters: pending work is finished while the manager and its store are still there,
  // then the manager goes, and the global store and zone are put back last.
  void TearDown() override {
    loop.runUntilIdle();
    manager_.reset();
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
    core::TimeZone::setDevice(*saved_);
  }

  // Runs the loop until nothing is left and then takes the result, so a failed future throws here.
  // Tests that expect a failure run the loop themselves and look at errorOrNull().
  template <class T>
  T await(runtime::Future<T> f) {
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    // A void future has no value to return, so that case is split off at compile time.
    if constexpr (std::is_void_v<T>) {
      f.get();
    } else {
      return f.get();
    }
  }
  // Pages count days from a fixed start index; page(0) is today, page(1) tomorrow and page(-1)
  // yesterday.
  static int64_t page(int64_t daysFromToday) { return AdditionalPrayersService::calendarStartIndex() + daysFromToday; }
  // Matches the beginning of an error entry, so text after the expected part does not matter but a
  // lower level does.
  static bool logged(const std::string& text) {
    for (const auto& e : ZandrelLogger::logs()) {
      if (e.level == LogLevel::error && e.message.rfind(text, 0) == 0) return true;
    }
    return false;
  }
  // Leaves the Hijri fields unset, which makes a fast belong to its Gregorian day unless a test
  // fills them in.
  static FastingDay fast(DateTime date, std::string reason = "Health") {
    FastingDay f;
    f.date = date;
    f.reason = std::move(reason);
    return f;
  }

  // The manager over the store, its first loads done unless `settle` is false.
  FastingTrackerManager& manager(bool settle = true) {
    // Built on first use, so a test can change the clock or fill the store before the manager's
    // first load. Later calls return the same manager and ignore `settle`.
    if (!manager_) {
      // The manager gets a plain pointer and the fixture keeps ownership, so the store has to
      // outlive it.
      manager_ = std::make_unique<FastingTrackerManager>(&store);
      if (settle) loop.runUntilIdle();
    }
    return *manager_;
  }

  runtime::TestLoop loop;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory();
  FlakyStore store;
  // Declared after the store, so it is also destroyed before the store if TearDown has not reset
  // it already.
  std::unique_ptr<FastingTrackerManager> manager_;

 private:
  const core::TimeZone* saved_ = nullptr;
};

TEST_F(FastingTrackerManagerTest, PagesAnswerTheirHijriDateUnderTheOffset) {
  struct Case {
    int64_t days, offset;
    platform::HijriDate hijri;
    bool ramadan, shawwal, white;
  };
  // Today is 29 Sha'ban, so one day forward and an offset of one both give 1 Ramadan. With 30 days
  // of Ramadan, page 31 is 1 Shawwal and page 44 is 14 Shawwal. Page -1 with offset -2 goes back
  // three days in all, to the 26th.
  const Case cases[] = {
      {0, 0, {1447, 8, 29}, false, false, false},   // today
      {0, 1, {1447, 9, 1}, true, false, false},     // offset +1: Ramadan a Gregorian day earlier
      {1, 0, {1447, 9, 1}, true, false, false},
      {13, 0, {1447, 9, 13}, true, false, true},    // white days are offered outside Ramadan only
      {31, 0, {1447, 10, 1}, false, true, false},   // Ramadan 1447 has 30 days
      {44, 0, {1447, 10, 14}, false, true, true},
      {-1, -2, {1447, 8, 26}, false, false, false},
  };
  for (const auto& c : cases) {
    auto p = page(c.days);
    SCOPED_TRACE(std::to_string(c.days) + " days, offset " + std::to_string(c.offset));
    EXPECT_EQ(FastingTrackerManager::getHijriDateForPage(p, c.offset), c.hijri);
    EXPECT_EQ(FastingTrackerManager::getHijriDayForPage(p, c.offset), std::to_string(c.hijri.day));
    EXPECT_EQ(FastingTrackerManager::isHijriMonthRamadan(p, c.offset), c.ramadan);
    EXPECT_EQ(FastingTrackerManager::hideShawwal(p, c.offset), c.shawwal);
    EXPECT_EQ(FastingTrackerManager::isWhiteDay(p, c.offset), c.white);
  }
  // The eve of the white days and the three days themselves.
  auto& sunnah = SunnahFastManager::instance();
  // Page 1 is 1 Ramadan, so here the page number and the Hijri day are the same and `day` serves
  // as both. The manager's own isWhiteDay answers the same way for page 13.
  for (int day = 12; day <= 16; ++day) {
    SCOPED_TRACE(day);
    EXPECT_EQ(sunnah.isWhiteDay(page(day), 0), day >= 13 && day <= 15);
    EXPECT_EQ(sunnah.isWhiteDayTomorrow(page(day), 0), day == 12);
  }
  // The month is not padded to two digits, so a key built elsewhere has to use "9" and not "09".
  EXPECT_EQ(FastingTrackerManager::whiteDaysKey(1447, 9), "1447-9");
  EXPECT_EQ(FastingTrackerManager::whiteDaysKey(1446, 12), "1446-12");
}

TEST_F(FastingTrackerManagerTest, APageIsCalendarDaysAwayWithTheTimeOfDayKept) {
  // London's clocks go forward on 29 March 2026: that day has 23 hours.
  loop.setWallClock(DateTime::local(2026, 3, 28, 23, 30));
  // Adding 24 hours to 23:30 on the 28th would cross the short day and give 00:30 on the 30th.
  // Stepping by calendar days gives 23:30 on the 29th.
  EXPECT_EQ(FastingTrackerManager::pageDate(page(1)), DateTime::local(2026, 3, 29, 23, 30));
  EXPECT_EQ(FastingTrackerManager::pageDate(page(2)), DateTime::local(2026, 3, 30, 23, 30));
  EXPECT_EQ(FastingTrackerManager::pageDate(page(-28)), DateTime::local(2026, 2, 28, 23, 30));
  // 24-hour steps would have read 30 March (a day late) for the page two days on.
  EXPECT_EQ(FastingTrackerManager::getHijriDateForPage(page(2), 0), hijriFor(DateTime::local(2026, 3, 30), 0));
}

TEST_F(FastingTrackerManagerTest, AFastBelongsToItsHijriDayOrElseItsGregorianDay) {
  // Page 1 is 18 February and 1 Ramadan, so this fast fits both calendars at offset 0. The tests
  // with another offset then show which calendar decides.
  auto ramadan1 = fast(DateTime::local(2026, 2, 18, 9));
  ramadan1.hijriDay = 1;
  ramadan1.hijriMonth = 9;
  ramadan1.hijriYear = 1447;
  auto plain = fast(DateTime::local(2026, 2, 19, 20), "Travel");  // no Hijri fields
  std::vector<FastingDay> list{ramadan1, plain};

  EXPECT_TRUE(FastingTrackerManager::isFastMissedOnCurrentHijriDay(list, page(1), 0));
  // After the user moved the offset the Hijri fields no longer match the page, and there is
  // no fallback to the Gregorian date.
  EXPECT_FALSE(FastingTrackerManager::isFastMissedOnCurrentHijriDay({ramadan1}, page(1), 1));
  // With offset 1, today's page becomes 1 Ramadan and matches the fast, although its Gregorian
  // date is tomorrow.
  EXPECT_TRUE(FastingTrackerManager::isFastMissedOnCurrentHijriDay({ramadan1}, page(0), 1));
  // Without Hijri fields the Gregorian date decides, whatever the offset or the time of day.
  EXPECT_EQ(FastingTrackerManager::getTodaysMissedFastByHijri(list, page(2), 2)->reason, "Travel");
  // Page 3 is 20 February, a day after the later fast, so the answer is empty.
  EXPECT_FALSE(FastingTrackerManager::getTodaysMissedFastByHijri(list, page(3), 0).has_value());
  // The first that belongs, in list order.
  auto twin = fast(DateTime::local(2026, 2, 19, 1), "Other");
  // Both fasts fall on 19 February at different hours; the twin comes first in the list and is the
  // one returned.
  EXPECT_EQ(FastingTrackerManager::getTodaysMissedFastByHijri({twin, plain}, page(2), 0)->reason, "Other");

  // Made up on a page: the make-up date's calendar day, no offset.
  plain.isMadeUp = true;
  // 2 April is page 44: 11 days to the end of February, 31 in March and 2 more. One minute before
  // midnight still counts as that day.
  plain.dateTimeMadeUp = DateTime::local(2026, 4, 2, 23, 59);
  EXPECT_TRUE(FastingTrackerManager::isFastMadeUpOnDay({ramadan1, plain}, page(44)));
  EXPECT_FALSE(FastingTrackerManager::isFastMadeUpOnDay({ramadan1, plain}, page(45)));
  EXPECT_EQ(await(manager().getFastingDayMadeUp({ramadan1, plain}, page(44)))->reason, "Travel");
  EXPECT_FALSE(await(manager().getFastingDayMadeUp({ramadan1}, page(44))).has_value());
}

TEST_F(FastingTrackerManagerTest, SunnahFastsMatchTheHijriDayAsTexts) {
  // Page 44 is 14 Shawwal 1447.
  std::vector<SunnahFastingDay> shawwal{{std::nullopt, "10", "14", "1446", "Shawwal"}};  // another year
  EXPECT_FALSE(FastingTrackerManager::checkIfFastToday(shawwal, page(44), 0));
  std::vector<SunnahFastingDay> padded{{std::nullopt, "10", "05", "1447", "Shawwal"}};
  // Page 35 is 5 Shawwal, so a numeric comparison would have matched; days have to be stored
  // without padding.
  EXPECT_FALSE(FastingTrackerManager::checkIfFastToday(padded, page(35), 0));  // "05" is not day 5
  std::vector<SunnahFastingDay> white{{std::nullopt, "10", "14", "1447", "White"}};
  // The first list holds a fast of another year and does not match, so a match in either list is
  // enough.
  EXPECT_TRUE(FastingTrackerManager::checkIfSunnahFastToday(shawwal, white, page(44), 0));
  EXPECT_FALSE(FastingTrackerManager::checkIfSunnahFastToday(shawwal, white, page(43), 0));

  auto& m = manager();
  EXPECT_FALSE(await(m.isSunnahFastSelectedForDay(page(44), 0)));
  await(m.addSunnahFastingDay({std::nullopt, "10", "14", "1447", "White"}));
  EXPECT_TRUE(await(m.isSunnahFastSelectedForDay(page(44), 0)));
  // Offset 1 turns the page into 15 Shawwal, for which no fast is stored.
  EXPECT_FALSE(await(m.isSunnahFastSelectedForDay(page(44), 1)));

  // The Shawwal fasts of one Hijri year, in store order.
  await(m.addSunnahFastingDay({std::nullopt, "10", "3", "1447", "Shawwal"}));
  await(m.addSunnahFastingDay({std::nullopt, "10", "4", "1446", "Shawwal"}));
  await(m.addSunnahFastingDay({std::nullopt, "10", "2", "1447", "Shawwal"}));
  // The 3rd comes before the 2nd because it was added first: the list is filtered by year but not
  // sorted. The fast of 1446 is left out.
  auto year = await(m.shawwalFastsOfYear(1447));
  ASSERT_EQ(year.size(), 2u);
  EXPECT_EQ(year[0].day, "3");
  EXPECT_EQ(year[1].day, "2");
  // Three and not four, since the white-day fast added above is kept apart from the Shawwal fasts.
  EXPECT_EQ(await(m.shawwalFastingDays()).size(), 3u);
  EXPECT_EQ(m.cachedShawwalDays().size(), 3u);
}

TEST_F(FastingTrackerManagerTest, WritesReloadTheirCachesAndNotify) {
  auto f = fast(DateTime::local(2026, 2, 20, 11, 15), "Health");
  (void)await(store.addMissedFastingDay(f));  // stored before the manager starts
  // Not settled, so the state between construction and the first load can be seen.
  auto& m = manager(false);
  // Before the first load the cache is empty while the getter already reads the store.
  EXPECT_TRUE(m.cachedFastingDays().empty());
  EXPECT_EQ(await(m.fastingDays()).size(), 1u);
  loop.runUntilIdle();
  EXPECT_EQ(m.cachedFastingDays().size(), 1u);
  int notified = 0;
  // Added after the first load, so the counts below come from the writes alone.
  m.addListener([&] { ++notified; });

  auto second = fast(DateTime::local(2026, 2, 21, 8), "Travel");
  await(m.addMissedFastingDay(second));
  EXPECT_EQ(m.cachedFastingDays().size(), 2u);
  EXPECT_EQ(notified, 1);
  // This counter covers fasts still to be made up. It falls from 2 to 1 once the first is made up,
  // although that fast stays in the cached list.
  EXPECT_EQ(await(m.missedFastingDays()), 2);

  // Made up, then open again: the stored legacy text reads "false" and "null" once more.
  auto stored = m.cachedFastingDays()[0];
  await(m.addMadeUpFastingDayTracker(stored, DateTime::local(2026, 4, 1, 10)));
  EXPECT_TRUE(m.cachedFastingDays()[0].isMadeUp);
  EXPECT_EQ(m.cachedFastingDays()[0].dateTimeMadeUp, DateTime::local(2026, 4, 1, 10));
  EXPECT_EQ(await(m.missedFastingDays()), 1);
  await(m.removeMadeUpFastingDayTracker(m.cachedFastingDays()[0]));
  // Reads the raw stored text, since the cache would show parsed values and hide that these fields
  // are texts and not a JSON boolean and null.
  auto list = prefs->getStringList(SharedPrefsTrackerRepository::kMissedFastingDaysKey).value();
  auto json = core::Json::parse(list[0]);
  EXPECT_EQ(json["isMadeUp"], "false");
  EXPECT_EQ(json["dateTimeMadeUp"], "null");

  // A removal matches the calendar day, whatever the time of day.
  await(m.removeFastingDay(fast(DateTime::local(2026, 2, 20, 23, 59))));
  ASSERT_EQ(m.cachedFastingDays().size(), 1u);
  EXPECT_EQ(m.cachedFastingDays()[0].reason, "Travel");
  // One notification each for the addition, the make-up, its removal and the deletion.
  EXPECT_EQ(notified, 4);
}

TEST_F(FastingTrackerManagerTest, TheWhiteDayCacheGrowsByMonthAndRefreshesAfterEverySunnahWrite) {
  auto& m = manager();
  // The cache is keyed by Hijri year and month, and asking for a month is what brings it in; the
  // refresh after a write covers the months already asked for.
  await(m.ensureWhiteFastingDaysLoaded(1447, 9));
  await(m.ensureWhiteFastingDaysLoaded(1447, 10));
  await(m.ensureWhiteFastingDaysLoaded(1447, 9));  // cached: not read again
  EXPECT_EQ(store.whiteReads, (std::vector<std::string>{"1447-9", "1447-10"}));
  EXPECT_TRUE(m.whiteFastingDaysCached(1447, 10).empty());
  EXPECT_TRUE(m.whiteFastingDaysCached(1400, 1).empty());  // never asked for

  // Emptied so that the next comparison shows only the reads caused by the write.
  store.whiteReads.clear();
  await(m.addSunnahFastingDay({std::nullopt, "10", "13", "1447", "White"}));
  // Every cached month again, in the order they came.
  EXPECT_EQ(store.whiteReads, (std::vector<std::string>{"1447-9", "1447-10"}));
  ASSERT_EQ(m.whiteFastingDaysCached(1447, 10).size(), 1u);
  EXPECT_EQ(m.whiteFastingDaysCached(1447, 10)[0].day, "13");
  await(m.removeSunnahFastingDay({std::nullopt, "10", "13", "1447", "White"}));
  EXPECT_TRUE(m.whiteFastingDaysCached(1447, 10).empty());
  // The last argument forces a read of a month that is already cached. A refresh after the removal
  // would end on 1447-10, so 1447-9 at the end comes from this call.
  await(m.ensureWhiteFastingDaysLoaded(1447, 9, true));
  EXPECT_EQ(store.whiteReads.back(), "1447-9");
}

TEST_F(FastingTrackerManagerTest, ReadsLogAndFallBackWritesReachTheCaller) {
  auto& m = manager();
  await(m.addMissedFastingDay(fast(DateTime::local(2026, 2, 20))));
  await(m.ensureWhiteFastingDaysLoaded(1447, 9));
  int notified = 0;
  m.addListener([&] { ++notified; });
  // Turned on after a fast and a month are cached, so the later checks can tell a kept cache from
  // one that was never filled.
  store.fail = true;

  EXPECT_TRUE(await(m.fastingDays()).empty());
  EXPECT_TRUE(logged("Failed to get fasting days: store down"));
  // The plain getter gives 0 on failure, which looks like having no fasts left. A caller that must
  // tell the two apart uses the variant below, which gives no value.
  EXPECT_EQ(await(m.missedFastingDays()), 0);
  EXPECT_EQ(await(m.missedFastingDaysOrNone()), std::nullopt);  // a failure is not "caught up"
  EXPECT_TRUE(logged("Failed to get missed fasting days counter: store down"));
  EXPECT_TRUE(await(m.shawwalFastingDays()).empty());
  EXPECT_TRUE(logged("Failed to get shawwal fasting days: store down"));
  EXPECT_TRUE(await(m.getWhiteFastingDays(1447, 9)).empty());
  EXPECT_TRUE(logged("Failed to get white fasting days for 1447-9: store down"));
  // The fallback for a failed check is "not selected", so a page can still be shown.
  EXPECT_FALSE(await(m.isSunnahFastSelectedForDay(page(3), 0)));
  EXPECT_TRUE(logged("Failed to check sunnah fast for currentDayPage " + std::to_string(page(3)) + ": store down"));
  await(m.ensureWhiteFastingDaysLoaded(1447, 9, true));
  EXPECT_TRUE(logged("Failed to load white days cache for 1447-9: store down"));

  // A write fails to its caller; the cache keeps what it had and nobody is told.
  auto adding = m.addMissedFastingDay(fast(DateTime::local(2026, 2, 21)));
  // The loop is run by hand, because await would rethrow the failure and end the test.
  loop.runUntilIdle();
  EXPECT_NE(adding.errorOrNull(), nullptr);
  auto updating = m.addMadeUpFastingDayTracker(m.cachedFastingDays()[0], DateTime::local(2026, 4, 1));
  loop.runUntilIdle();
  EXPECT_NE(updating.errorOrNull(), nullptr);
  // One fast, still open: neither the failed addition nor the failed update touched the cached
  // list.
  EXPECT_EQ(m.cachedFastingDays().size(), 1u);
  EXPECT_FALSE(m.cachedFastingDays()[0].isMadeUp);
  EXPECT_EQ(notified, 0);
  store.fail = false;
  // Shows that the failures left no lasting state: the next read reaches the store and finds the
  // one fast again.
  EXPECT_EQ(await(m.missedFastingDaysOrNone()), 1);
}

TEST_F(FastingTrackerManagerTest, AManagerGoneWhileTheStoreAnswersIsLeftAlone) {
  auto& m = manager();
  // Set after the manager has settled, so its first loads complete normally and only the two calls
  // below are held.
  store.hold = true;
  auto loading = m.ensureWhiteFastingDaysLoaded(1447, 9);
  auto adding = m.addMissedFastingDay(fast(DateTime::local(2026, 2, 20)));
  loop.runUntilIdle();
  // Both requests must have reached the store before the manager goes; otherwise there would be no
  // completer to answer below.
  ASSERT_TRUE(store.heldRead && store.heldAdd);
  // Taken while the addition is still waiting. A manager that carried on after the answer would
  // reload the missed fasts and raise this number.
  const int reads = store.missedReads;

  manager_.reset();
  store.heldRead->complete({{std::nullopt, "9", "13", "1447", "White"}});
  store.heldAdd->complete("id");
  loop.runUntilIdle();  // the answers find no manager: no cache written, no reload
  EXPECT_EQ(store.missedReads, reads);
  // The callers get a broken-promise error instead of waiting forever on a manager that no longer
  // exists.
  EXPECT_TRUE(runtime::detail::isBrokenPromise(loading.errorOrNull()));
  EXPECT_TRUE(runtime::detail::isBrokenPromise(adding.errorOrNull()));
}

}  // namespace
}  // namespace tessarin
