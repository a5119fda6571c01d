/*
 * Backs the fasting views with repository reads and writes, in-memory caches and date tests for
 * pager pages. The constructor starts two cache loads, and a view sees empty lists until each one
 * finishes and notifies. A write goes to the repository first and then reloads the affected caches
 * from it, so the caches are not patched by hand. Page questions are static and pure apart from
 * the clock: they turn a page into a date, then into a Hijri date, and compare that with the
 * records passed in. SunnahFastManager forwards to the same page functions.
 */
#include "tessarin/backend/managers/fasting_tracker_manager.h"

#include <exception>

#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

void logFailure(const std::string& what, std::exception_ptr e) { ZandrelLogger::error(what + describeError(e)); }

// Compares calendar fields rather than instants, because a page's date carries the current time of
// day and would almost never equal a stored one.
bool sameDay(const core::DateTime& a, const core::DateTime& b) {
  auto x = a.fields();
  auto y = b.fields();
  return x.year == y.year && x.month == y.month && x.day == y.day;
}

bool onHijriDay(const SunnahFastingDay& d, const platform::HijriDate& h) {
  return d.day == std::to_string(h.day) && d.month == std::to_string(h.month) && d.year == std::to_string(h.year);
}

// The two kinds of record react differently to the offset. A fast stored as day 5 of month 9 sits
// on the page computed as day 5 with offset 0, but on the page computed as day 4 with offset 1. A
// fast lacking one of the Hijri fields stays on its Gregorian date whatever the offset.
bool belongsToPage(const FastingDay& f, int64_t page, int64_t hijriOffset) {
  if (f.hijriDay && f.hijriMonth && f.hijriYear) {
    auto h = FastingTrackerManager::getHijriDateForPage(page, hijriOffset);
    return *f.hijriDay == h.day && *f.hijriMonth == h.month && *f.hijriYear == h.year;
  }
  return sameDay(f.date, FastingTrackerManager::pageDate(page));
}

// A static list, so whiteFastingDaysCached can return a reference that stays valid when the month
// is not cached.
const std::vector<SunnahFastingDay>& noDays() {
  static const std::vector<SunnahFastingDay> none;
  return none;
}

}  // namespace

// Nobody waits for these loads, so they catch and log their own store failures; a failed load
// leaves its cache empty.
FastingTrackerManager::FastingTrackerManager(TrackerRepository* repository) : repository_(repository) {
  runtime::unawaited(loadFastingDays(), "fasting days cache");
  runtime::unawaited(loadShawwalDays(), "shawwal days cache");
}

// The scope ends first, so no bound work is left to outlive the caches.
FastingTrackerManager::~FastingTrackerManager() { dispose(); }

// Without an injected repository the provider is asked on each call, so nothing of it is kept
// here.
TrackerRepository& FastingTrackerManager::repo() const {
  return repository_ ? *repository_ : TrackerRepositoryProvider::instance();
}

// --- reads ---

runtime::Future<std::vector<FastingDay>> FastingTrackerManager::fastingDays() {
  // Both starting the read and waiting for it are inside the try, so either kind of failure ends
  // in the same log line and an empty list.
  try {
    auto reading = repo().getMissedFastingDays();
    co_return co_await reading;
  } catch (...) {
    logFailure("Failed to get fasting days: ", std::current_exception());
  }
  co_return std::vector<FastingDay>{};
}

runtime::Future<std::optional<int64_t>> FastingTrackerManager::missedFastingDaysOrNone() {
  try {
    auto reading = repo().getMissedFastingDaysCounter();
    co_return co_await reading;
  } catch (...) {
    logFailure("Failed to get missed fasting days counter: ", std::current_exception());
  }
  co_return std::nullopt;
}

runtime::Future<int64_t> FastingTrackerManager::missedFastingDays() {
  auto reading = missedFastingDaysOrNone();
  // Turns a store failure into 0, which a caller cannot tell from a true count of 0.
  co_return (co_await reading).value_or(0);
}

runtime::Future<std::vector<SunnahFastingDay>> FastingTrackerManager::shawwalFastingDays() {
  try {
    auto reading = repo().getShawwalFastingDays();
    co_return co_await reading;
  } catch (...) {
    logFailure("Failed to get shawwal fasting days: ", std::current_exception());
  }
  co_return std::vector<SunnahFastingDay>{};
}

runtime::Future<std::vector<SunnahFastingDay>> FastingTrackerManager::shawwalFastsOfYear(int64_t hijriYear) {
  auto reading = shawwalFastingDays();
  auto all = co_await reading;
  std::vector<SunnahFastingDay> year;
  const std::string text = std::to_string(hijriYear);
  for (auto& d : all) {
    // Years are compared as text, so a record matches only when its year is written in plain
    // decimal. Moving the records out is fine because the list is a local copy.
    if (d.year == text) year.push_back(std::move(d));
  }
  co_return year;
}

runtime::Future<std::vector<SunnahFastingDay>> FastingTrackerManager::getWhiteFastingDays(int64_t hijriYear,
                                                                                          int64_t hijriMonth) {
  try {
    auto reading = repo().getWhiteFastingDays(hijriMonth, hijriYear);  // the store takes the month first
    co_return co_await reading;
  } catch (...) {
    logFailure("Failed to get white fasting days for " + whiteDaysKey(hijriYear, hijriMonth) + ": ",
               std::current_exception());
  }
  co_return std::vector<SunnahFastingDay>{};
}

runtime::Future<void> FastingTrackerManager::ensureWhiteFastingDaysLoaded(int64_t hijriYear, int64_t hijriMonth,
                                                                         bool force) {
  std::string key = whiteDaysKey(hijriYear, hijriMonth);
  // The month counts as cached only after its read has finished, so two early calls for one month
  // may both go to the store.
  if (!force && cachedWhiteDays_.contains(key)) co_return;
  try {
    auto reading = repo().getWhiteFastingDays(hijriMonth, hijriYear);
    auto days = co_await scope().bind(reading);
    // Checked again after the wait, since an overlapping call may have cached the month meanwhile;
    // this keeps each key once in whiteDayKeys_, and a forced reload does not add it again.
    if (!cachedWhiteDays_.contains(key)) whiteDayKeys_.push_back(key);
    cachedWhiteDays_[key] = std::move(days);
  } catch (...) {
    logFailure("Failed to load white days cache for " + key + ": ", std::current_exception());
    // Returns without notifying, since nothing changed.
    co_return;
  }
  notifyListeners();
}

const std::vector<SunnahFastingDay>& FastingTrackerManager::whiteFastingDaysCached(int64_t hijriYear,
                                                                                   int64_t hijriMonth) const {
  auto it = cachedWhiteDays_.find(whiteDaysKey(hijriYear, hijriMonth));
  return it == cachedWhiteDays_.end() ? noDays() : it->second;
}

runtime::Future<void> FastingTrackerManager::loadFastingDays() {
  try {
    auto reading = repo().getMissedFastingDays();
    // The wait is bound to the scope because the code after it writes a member. The old list stays
    // visible until the new one has arrived whole.
    auto days = co_await scope().bind(reading);
    cachedFastingDays_ = std::move(days);
  } catch (...) {
    logFailure("Failed to load fasting days cache: ", std::current_exception());
    co_return;
  }
  notifyListeners();
}

runtime::Future<void> FastingTrackerManager::loadShawwalDays() {
  try {
    auto reading = repo().getShawwalFastingDays();
    auto days = co_await scope().bind(reading);
    cachedShawwalDays_ = std::move(days);
  } catch (...) {
    logFailure("Failed to load shawwal days cache: ", std::current_exception());
    co_return;
  }
  notifyListeners();
}

runtime::Future<void> FastingTrackerManager::refreshSunnahCaches() {
  co_await scope().bind(loadShawwalDays());
  // Every month cached so far is read again, in the order it came.
  const std::vector<std::string> keys = whiteDayKeys_;
  // The loop runs over a copy because another caller may append to whiteDayKeys_ during a wait,
  // which could invalidate the iterators.
  for (const auto& key : keys) {
    // Undoes whiteDaysKey: "1447-9" splits at the first dash into year 1447 and month 9.
    auto dash = key.find('-');
    int64_t year = std::stoll(key.substr(0, dash));
    int64_t month = std::stoll(key.substr(dash + 1));
    // These months are cached already, so without force the call would return at once. A month
    // whose read fails is logged there and the loop goes on to the next.
    co_await scope().bind(ensureWhiteFastingDaysLoaded(year, month, true));
  }
}

// --- pages ---

core::DateTime FastingTrackerManager::pageDate(int64_t page) {
  // The clock is read on each call, so a page number moves on with the date at midnight. The start
  // index itself is today, and start index + 3 is three calendar days ahead.
  return addCalendarDaysKeepingTime(core::DateTime::now(), page - AdditionalPrayersService::calendarStartIndex());
}

platform::HijriDate FastingTrackerManager::getHijriDateForPage(int64_t page, int64_t hijriOffset) {
  return hijriFor(pageDate(page), hijriOffset);
}

std::string FastingTrackerManager::getHijriDayForPage(int64_t page, int64_t hijriOffset) {
  return std::to_string(getHijriDateForPage(page, hijriOffset).day);
}

bool FastingTrackerManager::isHijriMonthRamadan(int64_t page, int64_t hijriOffset) {
  // Ramadan is the ninth Hijri month.
  return getHijriDateForPage(page, hijriOffset).month == 9;
}

bool FastingTrackerManager::hideShawwal(int64_t page, int64_t hijriOffset) {
  return getHijriDateForPage(page, hijriOffset).month == 10;
}

bool FastingTrackerManager::isWhiteDay(int64_t page, int64_t hijriOffset) {
  // The offset is applied before the test, so a computed day 12 with offset 1 counts as 13 and is
  // a white day.
  int day = getHijriDateForPage(page, hijriOffset).day;
  return day >= 13 && day <= 15;
}

// refreshSunnahCaches parses this key back into numbers, so a change of format has to be made in
// both places. The numbers are not padded, so the map's text order puts "1447-10" before "1447-9".
std::string FastingTrackerManager::whiteDaysKey(int64_t hijriYear, int64_t hijriMonth) {
  return std::to_string(hijriYear) + "-" + std::to_string(hijriMonth);
}

bool FastingTrackerManager::isFastMissedOnCurrentHijriDay(const std::vector<FastingDay>& fasts, int64_t page,
                                                          int64_t hijriOffset) {
  return getTodaysMissedFastByHijri(fasts, page, hijriOffset).has_value();
}

std::optional<FastingDay> FastingTrackerManager::getTodaysMissedFastByHijri(const std::vector<FastingDay>& fasts,
                                                                            int64_t page, int64_t hijriOffset) {
  for (const auto& f : fasts) {
    // The first match in list order wins when several fasts belong to the page.
    if (belongsToPage(f, page, hijriOffset)) return f;
  }
  return std::nullopt;
}

bool FastingTrackerManager::isFastMadeUpOnDay(const std::vector<FastingDay>& fasts, int64_t page) {
  auto date = pageDate(page);
  for (const auto& f : fasts) {
    // Goes by the make-up date alone and does not look at isMadeUp, so the two have to be set and
    // cleared together.
    if (f.dateTimeMadeUp && sameDay(*f.dateTimeMadeUp, date)) return true;
  }
  return false;
}

// The list is taken by value, so the coroutine owns it and can move the matching fast out.
runtime::Future<std::optional<FastingDay>> FastingTrackerManager::getFastingDayMadeUp(std::vector<FastingDay> fasts,
                                                                                      int64_t page) {
  try {
    auto date = pageDate(page);
    for (auto& f : fasts) {
      if (f.dateTimeMadeUp && sameDay(*f.dateTimeMadeUp, date)) co_return std::move(f);
    }
  } catch (...) {
    logFailure("Failed to get fasting day made up: ", std::current_exception());
  }
  co_return std::nullopt;
}

bool FastingTrackerManager::checkIfFastToday(const std::vector<SunnahFastingDay>& days, int64_t page,
                                             int64_t hijriOffset) {
  auto h = getHijriDateForPage(page, hijriOffset);
  for (const auto& d : days) {
    if (onHijriDay(d, h)) return true;
  }
  return false;
}

bool FastingTrackerManager::checkIfSunnahFastToday(const std::vector<SunnahFastingDay>& a,
                                                   const std::vector<SunnahFastingDay>& b, int64_t page,
                                                   int64_t hijriOffset) {
  return checkIfFastToday(a, page, hijriOffset) || checkIfFastToday(b, page, hijriOffset);
}

runtime::Future<bool> FastingTrackerManager::isSunnahFastSelectedForDay(int64_t page, int64_t hijriOffset) {
  try {
    auto h = getHijriDateForPage(page, hijriOffset);
    auto readingShawwal = repo().getShawwalFastingDays();
    auto shawwal = co_await readingShawwal;
    // White days are read for the page's own Hijri month and year, while the Shawwal list is not
    // narrowed here; the full date comparison below sorts out other years.
    auto readingWhite = repo().getWhiteFastingDays(h.month, h.year);
    auto white = co_await readingWhite;
    co_return checkIfSunnahFastToday(shawwal, white, page, hijriOffset);
  } catch (...) {
    logFailure("Failed to check sunnah fast for currentDayPage " + std::to_string(page) + ": ",
               std::current_exception());
  }
  co_return false;
}

// --- writes ---

runtime::Future<void> FastingTrackerManager::addMissedFastingDay(FastingDay fast) {
  // The reload starts only after the store has accepted the write. A failed reload is logged
  // inside loadFastingDays and does not reach the caller, so the old cache stays although the fast
  // was stored.
  auto adding = repo().addMissedFastingDay(std::move(fast));
  co_await scope().bind(adding);
  co_await scope().bind(loadFastingDays());
}

runtime::Future<void> FastingTrackerManager::removeFastingDay(FastingDay fast) {
  // Only the date is passed on, so the other fields of the given fast play no part in the removal.
  auto removing = repo().removeMissedFastingDay(fast.date);
  co_await scope().bind(removing);
  co_await scope().bind(loadFastingDays());
}

runtime::Future<void> FastingTrackerManager::updateFastingDay(FastingDay changed) {
  auto updating = repo().updateMissedFastingDay(std::move(changed));
  co_await scope().bind(updating);
  co_await scope().bind(loadFastingDays());
}

runtime::Future<void> FastingTrackerManager::addMadeUpFastingDayTracker(FastingDay fast, core::DateTime madeUpOn) {
  // The flag and the date change together on the local copy, and the whole record then replaces
  // the stored one through updateFastingDay.
  fast.isMadeUp = true;
  fast.dateTimeMadeUp = madeUpOn;
  return updateFastingDay(std::move(fast));
}

runtime::Future<void> FastingTrackerManager::removeMadeUpFastingDayTracker(FastingDay fast) {
  fast.isMadeUp = false;
  // If the date stayed, isFastMadeUpOnDay would still report the fast as made up on its old day.
  fast.dateTimeMadeUp.reset();
  return updateFastingDay(std::move(fast));
}

runtime::Future<void> FastingTrackerManager::addSunnahFastingDay(SunnahFastingDay day) {
  auto adding = repo().addSunnahFastingDay(std::move(day));
  co_await scope().bind(adding);
  // Refreshes both the Shawwal list and the cached white-day months, since the kind of fast is not
  // examined here. A month that was never cached is not loaded by this.
  co_await scope().bind(refreshSunnahCaches());
}

runtime::Future<void> FastingTrackerManager::removeSunnahFastingDay(SunnahFastingDay day) {
  auto removing = repo().removeSunnahFastingDay(std::move(day));
  co_await scope().bind(removing);
  co_await scope().bind(refreshSunnahCaches());
}

// --- SunnahFastManager ---

SunnahFastManager& SunnahFastManager::instance() {
  // Created on first use and shared; it holds no state, so its answers depend only on the
  // arguments and the current date.
  static SunnahFastManager manager;
  return manager;
}

bool SunnahFastManager::isWhiteDay(int64_t page, int64_t hijriOffset) const {
  return FastingTrackerManager::isWhiteDay(page, hijriOffset);
}

bool SunnahFastManager::isWhiteDayTomorrow(int64_t page, int64_t hijriOffset) const {
  // Day 12 is the eve of the first white day. On days 13 and 14 this answers false although the
  // next day is a white day too.
  return FastingTrackerManager::getHijriDateForPage(page, hijriOffset).day == 12;
}

}  // namespace tessarin
