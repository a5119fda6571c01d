/*
 * Serves the tracker from a TrackerDatabase, translating between the tracker's types and database
 * rows. Dates become day keys, and prayers, sources and kinds of fast become integers before a
 * call; rows are turned back after it. Status reads over a range fetch the rows once, index them
 * by day and then walk the calendar, so days without rows still get an answer. Updates and
 * removals of fasts and periods address a row by id, so a request that has only a date looks its
 * row up first. Flags and the feedback streak are kept as named stats.
 */
#include "tessarin/repositories/sqlite_tracker_repository.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <unordered_map>

#include "platform/intl.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

constexpr const char* kRepositoryCategory = "🗄️ [TRACKER_MIGRATION]";
// The kinds are stored in the rows, so changing a number would cut existing rows off from the
// queries here.
constexpr int64_t kWhiteDaysKind = 1;
constexpr int64_t kShawwalKind = 2;
constexpr int64_t kCompleted = 1;

// The range's rows by day key, in the order the database gave them.
using RowsByDay = std::unordered_map<int64_t, std::vector<const PrayerHabitEntry*>>;

// The index holds pointers into rows, so that vector must outlive it and must not grow or shrink
// meanwhile.
RowsByDay byDay(const std::vector<PrayerHabitEntry>& rows) {
  RowsByDay out;
  for (const auto& r : rows) out[r.dayKey].push_back(&r);
  return out;
}

const std::vector<const PrayerHabitEntry*>& rowsOf(const RowsByDay& index, const core::DateTime& day) {
  // A shared empty list lets a day without rows return a valid reference.
  static const std::vector<const PrayerHabitEntry*> none;
  auto it = index.find(DayKeyHelper::fromDate(day));
  return it == index.end() ? none : it->second;
}


SunnahFastingDay toSunnahFastingDay(const SunnahFastDayEntry& row, const char* sunnahFast) {
  // Fields are set by position: id, month, day, year, then the name of the fast. Month comes
  // before day, and as both are texts a swap would still compile.
  return SunnahFastingDay{row.id, std::to_string(row.hijriMonth), std::to_string(row.hijriDay),
                          std::to_string(row.hijriYear), sunnahFast};
}

// The made-up day: its own date when it has one, else the missed day when it is marked made up.
std::optional<int64_t> madeUpDayKeyFor(const FastingDay& fast) {
  if (fast.dateTimeMadeUp) return DayKeyHelper::fromDate(*fast.dateTimeMadeUp);
  // A row shows that a fast was made up solely by having a made-up day, so a fast without its own
  // date borrows the missed one: missed on 20250307, made up on 20250307.
  if (fast.isMadeUp) return DayKeyHelper::fromDate(fast.date);
  return std::nullopt;
}

// Bad text becomes 0, which hijriToGregorianDayKey rejects because its parts start at 1.
int64_t parsedOrZero(const std::string& text) {
  int64_t n;
  return parseInt64(text, n) ? n : 0;
}

// A name other than exactly "Shawwal" counts as a white day, the same split the preference store
// makes.
int64_t kindOf(const SunnahFastingDay& day) { return day.sunnahFast == "Shawwal" ? kShawwalKind : kWhiteDaysKind; }

}  // namespace

// isMadeUp is not read from a column of its own; it follows from the made-up day being present. A
// missing reason becomes an empty text, the reverse of what addMissedFastingDay does.
FastingDay SqliteTrackerRepository::toFastingDay(const RamadanMissedFastEntry& row) {
  FastingDay f;
  f.id = row.id;
  f.date = DayKeyHelper::toDate(row.missedDayKey);
  f.reason = row.reason.value_or("");
  f.isMadeUp = row.madeUpDayKey.has_value();
  if (row.madeUpDayKey) f.dateTimeMadeUp = DayKeyHelper::toDate(*row.madeUpDayKey);
  return f;
}

SqliteTrackerRepository::SqliteTrackerRepository(std::shared_ptr<TrackerDatabase> database, bool background)
    : database_(std::move(database)), background_(background) {}

// Gives the Gregorian day key of a Hijri date, or nothing when a part is below 1, too large, or
// refused by the calendar. A conversion to 7 March 2025 is packed as 20250307.
std::optional<int64_t> SqliteTrackerRepository::hijriToGregorianDayKey(int64_t year, int64_t month, int64_t day) {
  if (year < 1 || month < 1 || day < 1) return std::nullopt;
  // Must come before the casts to int below, which would turn a larger number into a different
  // one.
  if (year > INT_MAX || month > INT_MAX || day > INT_MAX) return std::nullopt;
  try {
    auto g = platform::UmmAlQura::toGregorian(int(year), int(month), int(day));
    return g.year * 10000 + g.month * 100 + g.day;
  } catch (...) {
    return std::nullopt;
  }
}

// --- prayer statuses ---

runtime::Future<int64_t> SqliteTrackerRepository::getPrayerStatus(core::DateTime date, PrayerName prayer) {
  auto db = this->db();
  auto reading = db->getPrayerHabit(DayKeyHelper::fromDate(date), toInt(prayer));
  auto row = co_await reading;
  // No row means unmarked, given as 0.
  co_return row ? row->status : 0;
}

runtime::Future<void> SqliteTrackerRepository::setPrayerStatus(core::DateTime date, PrayerName prayer, int64_t status,
                                                              PrayerSource source) {
  auto db = this->db();
  // An invalid status is logged and not written, yet the future completes normally.
  if (!isValidPrayerStatus(status)) {
    ZandrelLogger::error("Refused prayer status " + std::to_string(status) + " for " + habitKey(date, prayer) +
                             ": a status is 0 to 3",
                         kRepositoryCategory);
    co_return;
  }
  // The upsert creates the row for this day and prayer or overwrites it. Unlike in the preference
  // store, the source is passed on.
  auto writing = db->upsertPrayerHabit(DayKeyHelper::fromDate(date), toInt(prayer), status, toInt(source));
  co_await writing;
}

runtime::Future<void> SqliteTrackerRepository::setPrayerExcusedForMenstruation(core::DateTime date, PrayerName prayer) {
  return setPrayerStatus(date, prayer, kStatusExcused, PrayerSource::ui);
}

// Leaves it to the database to find the unmarked slots and returns the ones it reports back.
runtime::Future<std::vector<PrayerIdentifier>> SqliteTrackerRepository::markPrayersExcusedForMenstruationIfUnmarked(
    std::vector<PrayerIdentifier> slots) {
  auto db = this->db();
  std::vector<std::pair<int64_t, int64_t>> keys;
  keys.reserve(slots.size());
  // Keys must match slots one for one and in order, as the positions that come back are used to
  // index slots. Skipping or sorting here would return the wrong prayers.
  for (const auto& slot : slots) keys.emplace_back(DayKeyHelper::fromDate(slot.date), toInt(slot.prayerName));
  auto writing = db->markUnmarkedPrayerHabits(std::move(keys), kStatusExcused, toInt(PrayerSource::ui));
  auto written = co_await writing;
  std::vector<PrayerIdentifier> marked;
  marked.reserve(written.size());
  for (size_t i : written) marked.push_back(slots[i]);
  co_return marked;
}

runtime::Future<DayPrayerStatuses> SqliteTrackerRepository::getPrayerStatusesForDateRange(core::DateTime start,
                                                                                        core::DateTime end) {
  auto db = this->db();
  auto days = calendarDaysInRange(start, end);
  auto reading = db->getPrayerHabitsInRange(DayKeyHelper::fromDate(start), DayKeyHelper::fromDate(end));
  auto rows = co_await reading;
  std::unordered_map<int64_t, std::map<PrayerName, int64_t>> index;
  // Indexed by day key and then prayer, so filling in the days needs no further scan of the rows.
  for (const auto& r : rows) index[r.dayKey][prayerNameFromInt(r.prayer)] = r.status;
  DayPrayerStatuses out;
  // Walks the calendar rather than the rows, so a day with no row is still present, with 0 for
  // each prayer.
  for (const auto& day : days) {
    auto& statuses = out[day];
    auto it = index.find(DayKeyHelper::fromDate(day));
    for (PrayerName p : kAllPrayerNames) {
      int64_t status = 0;
      if (it != index.end()) {
        if (auto found = it->second.find(p); found != it->second.end()) status = found->second;
      }
      statuses[p] = status;
    }
  }
  co_return out;
}

runtime::Future<ExcusedPrayersByDay> SqliteTrackerRepository::getExcusedPrayers(core::DateTime start, core::DateTime end) {
  auto db = this->db();
  ExcusedPrayersByDay out;
  // A start day after the end day gives an empty result without a query. Midnights are compared,
  // so a start later in the same day than the end still counts as a one-day range.
  if (localMidnightOf(start) > localMidnightOf(end)) co_return out;
  auto reading =
      db->getPrayerHabitsInRangeWithStatus(DayKeyHelper::fromDate(start), DayKeyHelper::fromDate(end), 3);
  auto rows = co_await reading;
  // Days without such a row are absent from the map, so readers must use find.
  // getCompletedDaysForRange looks days up by exact value, so these keys must equal the days
  // calendarDaysInRange gives.
  for (const auto& r : rows) out[DayKeyHelper::toDate(r.dayKey)].insert(prayerNameFromInt(r.prayer));
  co_return out;
}

runtime::Future<DayPrayerStatuses> SqliteTrackerRepository::getPrayerStatusesWithMenstruationInfo(
    core::DateTime start, core::DateTime end, std::vector<PrayerName> prayers) {
  auto db = this->db();
  auto days = calendarDaysInRange(start, end);
  auto reading = db->getPrayerHabitsInRange(DayKeyHelper::fromDate(start), DayKeyHelper::fromDate(end));
  auto rows = co_await reading;
  auto index = byDay(rows);
  DayPrayerStatuses out;
  for (const auto& day : days) {
    auto& statuses = out[day];
    const auto& dayRows = rowsOf(index, day);
    // Only the requested prayers are reported, and the first row found for a prayer supplies its
    // status. An empty request gives each day an empty map.
    for (PrayerName p : prayers) {
      int64_t status = 0;
      for (const auto* r : dayRows) {
        if (r->prayer == toInt(p)) {
          status = r->status;
          break;
        }
      }
      statuses[p] = status;
    }
  }
  co_return out;
}

// A day counts when each required prayer is excused or has an on-time row. A prayer without a row
// fails the day, and an empty list of required prayers lets each day through.
runtime::Future<std::set<core::DateTime>> SqliteTrackerRepository::getCompletedDaysForRange(
    core::DateTime start, core::DateTime end, ExcusedPrayersByDay excused, std::vector<PrayerName> requiredPrayers) {
  auto db = this->db();
  auto days = calendarDaysInRange(start, end);
  auto reading = db->getPrayerHabitsInRange(DayKeyHelper::fromDate(start), DayKeyHelper::fromDate(end));
  auto rows = co_await reading;
  auto index = byDay(rows);
  std::set<core::DateTime> complete;
  for (const auto& day : days) {
    auto excusedToday = excused.find(day);
    const auto& dayRows = rowsOf(index, day);
    bool done = true;
    for (PrayerName p : requiredPrayers) {
      if (excusedToday != excused.end() && excusedToday->second.count(p)) continue;
      // Both tests must hold for the same row, or one prayer's status could count for another.
      bool prayed = std::any_of(dayRows.begin(), dayRows.end(), [p](const PrayerHabitEntry* r) {
        return r->prayer == toInt(p) && r->status == kStatusOnTime;
      });
      if (!prayed) {
        done = false;
        break;
      }
    }
    if (done) complete.insert(day);
  }
  co_return complete;
}

// --- missed fasts ---

runtime::Future<std::vector<FastingDay>> SqliteTrackerRepository::getMissedFastingDays() {
  auto db = this->db();
  auto reading = db->getAllMissedFasts();
  auto rows = co_await reading;
  std::vector<FastingDay> out;
  out.reserve(rows.size());
  for (const auto& r : rows) out.push_back(toFastingDay(r));
  co_return out;
}

runtime::Future<int64_t> SqliteTrackerRepository::getMissedFastingDaysCounter() { return db()->getMissedFastingDaysCount(); }

runtime::Future<std::string> SqliteTrackerRepository::addMissedFastingDay(FastingDay fast) {
  std::optional<std::string> reason;
  // An empty reason is passed as none; toFastingDay gives it back as empty text.
  if (!fast.reason.empty()) reason = fast.reason;
  return db()->addMissedFast(DayKeyHelper::fromDate(fast.date), madeUpDayKeyFor(fast), std::move(reason), fast.id);
}

// Only the made-up day goes to the database; a changed reason in fast is not passed on. With an id
// the row is addressed directly, and without one it is found by the missed day.
runtime::Future<void> SqliteTrackerRepository::updateMissedFastingDay(FastingDay fast) {
  auto db = this->db();
  std::string id;
  if (fast.id) {
    id = *fast.id;
  } else {
    int64_t key = DayKeyHelper::fromDate(fast.date);
    auto finding = db->getMissedFastByDayKey(key);
    auto row = co_await finding;
    // Without a row there is nothing to update: this is logged, and the future completes normally.
    if (!row) {
      ZandrelLogger::error("Entry not found for date " + fast.date.toString() + " (missedDayKey=" + std::to_string(key) +
                               ")",
                           kRepositoryCategory);
      co_return;
    }
    id = row->id;
  }
  // A fast not marked as made up and without a made-up date sends no day here.
  auto writing = db->updateMissedFast(id, madeUpDayKeyFor(fast));
  co_await writing;
}

runtime::Future<void> SqliteTrackerRepository::removeMissedFastingDay(core::DateTime date) {
  auto db = this->db();
  // Removal works by id, so the day's row is looked up first. A day without a row is not an error.
  auto finding = db->getMissedFastByDayKey(DayKeyHelper::fromDate(date));
  auto row = co_await finding;
  if (!row) co_return;
  auto removing = db->removeMissedFast(row->id);
  co_await removing;
}

// --- voluntary fasts ---

runtime::Future<std::vector<SunnahFastingDay>> SqliteTrackerRepository::getShawwalFastingDays() {
  auto db = this->db();
  auto reading = db->getSunnahFastsByKind(kShawwalKind);
  auto rows = co_await reading;
  std::vector<SunnahFastingDay> out;
  // The query already picked the kind, so the name can be fixed here.
  for (const auto& r : rows) out.push_back(toSunnahFastingDay(r, "Shawwal"));
  co_return out;
}

runtime::Future<std::vector<SunnahFastingDay>> SqliteTrackerRepository::getWhiteFastingDays(int64_t hijriMonth,
                                                                                           int64_t hijriYear) {
  auto db = this->db();
  auto reading = db->getSunnahFastsByHijriDate(hijriMonth, hijriYear);
  auto rows = co_await reading;
  std::vector<SunnahFastingDay> out;
  for (const auto& r : rows) {
    // The query takes month and year but no kind, so rows of the other kind are left out here.
    if (r.kind == kWhiteDaysKind) out.push_back(toSunnahFastingDay(r, "White"));
  }
  co_return out;
}

runtime::Future<std::string> SqliteTrackerRepository::addSunnahFastingDay(SunnahFastingDay day) {
  auto db = this->db();
  int64_t d = parsedOrZero(day.day), m = parsedOrZero(day.month), y = parsedOrZero(day.year);
  auto key = hijriToGregorianDayKey(y, m, d);
  // A date that cannot be converted stops here, before anything is written. A day text of "x" in
  // month 9 of 1446 becomes 0, and the message reads 1446/9/0.
  if (!key) {
    throw std::runtime_error("Invalid Hijri date: " + std::to_string(y) + "/" + std::to_string(m) + "/" +
                             std::to_string(d));
  }
  // The order here is day, month, year, while the conversion above takes year, month, day. All are
  // int64_t, so a mix-up would compile.
  auto adding = db->addSunnahFast(*key, d, m, y, kindOf(day), kCompleted, day.id);
  co_return co_await adding;
}

runtime::Future<void> SqliteTrackerRepository::removeSunnahFastingDay(SunnahFastingDay day) {
  auto db = this->db();
  // With an id, the date and kind are not looked at.
  if (day.id) {
    auto removing = db->removeSunnahFast(*day.id);
    co_await removing;
    co_return;
  }
  int64_t d = parsedOrZero(day.day), m = parsedOrZero(day.month), y = parsedOrZero(day.year);
  int64_t kind = kindOf(day);
  auto reading = db->getSunnahFastsByHijriDate(m, y);
  auto rows = co_await reading;
  for (const auto& r : rows) {
    // Kind and day are compared here because the query takes neither. The first match is removed
    // and the method ends, so a further match would stay.
    if (r.kind == kind && r.hijriDay == d) {
      auto removing = db->removeSunnahFast(r.id);
      co_await removing;
      co_return;
    }
  }
  // Reached only when no row matched. A missed fast that is not found, by contrast, is passed over
  // silently.
  throw std::runtime_error("Sunnah fast not found");
}

// --- menstruation ---

runtime::Future<bool> SqliteTrackerRepository::getIsMenstruating() { return db()->getTrackerStatBool(kIsMenstruatingKey); }

runtime::Future<void> SqliteTrackerRepository::setIsMenstruating(bool value) {
  return db()->setTrackerStatBool(kIsMenstruatingKey, value);
}

runtime::Future<std::vector<MenstruationPeriodEntry>> SqliteTrackerRepository::getMenstruationPeriods() {
  return db()->getAllMenstruationPeriods();
}

runtime::Future<std::string> SqliteTrackerRepository::addMenstruationPeriod(core::DateTime startDate,
                                                                            PrayerName startPrayer) {
  return db()->addMenstruationPeriod(DayKeyHelper::fromDate(startDate), toInt(startPrayer));
}

// Does its choosing on a local copy of the periods; the one database change is the update at the
// end.
runtime::Future<void> SqliteTrackerRepository::closeLatestOpenMenstruationPeriod(core::DateTime endDate,
                                                                                PrayerName endPrayer) {
  auto db = this->db();
  auto reading = db->getAllMenstruationPeriods();
  auto periods = co_await reading;
  // A period with an end day is closed, so only open ones stay.
  std::erase_if(periods, [](const MenstruationPeriodEntry& p) { return p.endDayKey.has_value(); });
  // With no open period the call does nothing. This also keeps back() below from running on an
  // empty vector.
  if (periods.empty()) co_return;
  // After the ascending sort, back() is the latest start: with open starts 20250301 and 20250307
  // the second is closed and the first stays open. As the sort is stable, the period listed last
  // wins a tie.
  std::stable_sort(periods.begin(), periods.end(), [](const auto& a, const auto& b) { return a.startDayKey < b.startDayKey; });
  auto writing = db->updateMenstruationPeriod(periods.back().id, DayKeyHelper::fromDate(endDate), toInt(endPrayer));
  co_await writing;
}

runtime::Future<bool> SqliteTrackerRepository::isPrayerExcusedForMenstruation(core::DateTime date, PrayerName prayer) {
  auto reading = getPrayerStatus(date, prayer);
  // Goes by the prayer's stored status and does not check it against the periods.
  co_return co_await reading == kStatusExcused;
}

// --- badges and feedback ---

runtime::Future<bool> SqliteTrackerRepository::getBadgeStatus(int64_t badge) {
  // The name comes from the preference store's helper, so badge 4 is "badge_4" in both stores.
  return db()->getTrackerStatBool(SharedPrefsTrackerRepository::badgeKey(badge));
}

runtime::Future<void> SqliteTrackerRepository::setBadgeStatus(int64_t badge, bool unlocked) {
  return db()->setTrackerStatBool(SharedPrefsTrackerRepository::badgeKey(badge), unlocked);
}

runtime::Future<bool> SqliteTrackerRepository::getBadgeModalShown(int64_t badge) {
  return db()->getTrackerStatBool(SharedPrefsTrackerRepository::badgeModalShownKey(badge));
}

runtime::Future<void> SqliteTrackerRepository::setBadgeModalShown(int64_t badge, bool shown) {
  // A stat separate from the badge's own, so setting one leaves the other alone.
  return db()->setTrackerStatBool(SharedPrefsTrackerRepository::badgeModalShownKey(badge), shown);
}

runtime::Future<int64_t> SqliteTrackerRepository::getFeedbackPrayerDayStreak() {
  return db()->getTrackerStatInt(kFeedbackPrayerDayStreakKey, 0);
}

runtime::Future<void> SqliteTrackerRepository::setFeedbackPrayerDayStreak(int64_t value) {
  // Stored as passed in, not worked out from the prayer rows.
  return db()->setTrackerStatInt(kFeedbackPrayerDayStreakKey, value);
}

runtime::Future<bool> SqliteTrackerRepository::getFeedbackModalShown() {
  return db()->getTrackerStatBool(kFeedbackModalShownKey);
}

runtime::Future<void> SqliteTrackerRepository::setFeedbackModalShown(bool shown) {
  return db()->setTrackerStatBool(kFeedbackModalShownKey, shown);
}

}  // namespace tessarin
