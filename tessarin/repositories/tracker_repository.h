#pragma once
// TrackerRepository: the one interface through which the app reads and writes tracker data.
// Implementations: SharedPrefsTrackerRepository (preference keys), SqliteTrackerRepository (the
// tracker database) and the dual-write coordinator over both.
//
// Dates count only their local year, month and day; day maps are keyed by local midnights, in
// day order. Statuses are the numbers of the status model (0-3). Reads never fail for a missing
// value (0, false, empty); operations report failures by failing their future.
//
// PrayerStatusWriteHooks tells other features (the prayer-reminder Live Activity nudge) of every
// completed status write.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "runtime/future.h"
#include "tessarin/database/tracker_schema.h"
#include "tessarin/models/fasting_day.h"
#include "tessarin/models/prayer_tracking.h"

namespace tessarin {

// Day (local midnight) to prayer to status.
using DayPrayerStatuses = std::map<core::DateTime, std::map<PrayerName, int64_t>>;
// Day (local midnight) to the prayers excused that day.
using ExcusedPrayersByDay = std::map<core::DateTime, std::set<PrayerName>>;

class TrackerRepository {
 public:
  virtual ~TrackerRepository() = default;

  // Changes whenever what the reads answer may have changed, and is never the same for another
  // content: a caller may keep what it derived from reads while the stamp stands still. None
  // when this store cannot tell (every read has to be made).
  virtual std::optional<uint64_t> readStamp() const { return std::nullopt; }

  // --- prayer statuses ---
  virtual runtime::Future<int64_t> getPrayerStatus(core::DateTime date, PrayerName prayer) = 0;
  // Replaces the stored status. A status outside 0-3 is refused: logged, nothing stored.
  virtual runtime::Future<void> setPrayerStatus(core::DateTime date, PrayerName prayer, int64_t status,
                                                PrayerSource source = PrayerSource::ui) = 0;
  // setPrayerStatus with 3 and source ui.
  virtual runtime::Future<void> setPrayerExcusedForMenstruation(core::DateTime date, PrayerName prayer) = 0;
  // Marks excused, as setPrayerExcusedForMenstruation does, each of `slots` whose stored status
  // is still 0 when it is written (a status written meanwhile is kept); gives the slots marked,
  // in list order. The stores write the batch at once, all or nothing; this fallback marks one
  // slot after another, and a failure keeps the marks made before it.
  virtual runtime::Future<std::vector<PrayerIdentifier>> markPrayersExcusedForMenstruationIfUnmarked(
      std::vector<PrayerIdentifier> slots);
  // Every day from the start's date to the end's date, both included, with all five prayers
  // (0 where nothing is stored); empty when the start lies after the end.
  virtual runtime::Future<DayPrayerStatuses> getPrayerStatusesForDateRange(core::DateTime start, core::DateTime end) = 0;
  // The same with only the listed prayers; an excused prayer shows as its stored 3.
  virtual runtime::Future<DayPrayerStatuses> getPrayerStatusesWithMenstruationInfo(core::DateTime start,
                                                                                   core::DateTime end,
                                                                                   std::vector<PrayerName> prayers) = 0;
  // The prayers stored with status 3 (excused) from the start's date to the end's date, by day;
  // days without one are absent. By default from getPrayerStatusesForDateRange; the SQL store
  // asks for those rows alone.
  virtual runtime::Future<ExcusedPrayersByDay> getExcusedPrayers(core::DateTime start, core::DateTime end);
  // The days of the range on which each required prayer is in that day's excused set or has
  // status exactly 1. No required prayers: every day.
  virtual runtime::Future<std::set<core::DateTime>> getCompletedDaysForRange(core::DateTime start, core::DateTime end,
                                                                            ExcusedPrayersByDay excused,
                                                                            std::vector<PrayerName> requiredPrayers) = 0;

  // --- missed Ramadan fasts ---
  virtual runtime::Future<std::vector<FastingDay>> getMissedFastingDays() = 0;
  // The missed fasts not yet made up.
  virtual runtime::Future<int64_t> getMissedFastingDaysCounter() = 0;
  // Adds the fast unless one is stored for its date; gives an id for it.
  virtual runtime::Future<std::string> addMissedFastingDay(FastingDay fast) = 0;
  // Stores the made-up state of `fast` on the stored fast it stands for.
  virtual runtime::Future<void> updateMissedFastingDay(FastingDay fast) = 0;
  virtual runtime::Future<void> removeMissedFastingDay(core::DateTime date) = 0;

  // --- voluntary fasts ---
  virtual runtime::Future<std::vector<SunnahFastingDay>> getShawwalFastingDays() = 0;
  virtual runtime::Future<std::vector<SunnahFastingDay>> getWhiteFastingDays(int64_t hijriMonth, int64_t hijriYear) = 0;
  // Adds the day unless the same Hijri day is stored; gives an id for it.
  virtual runtime::Future<std::string> addSunnahFastingDay(SunnahFastingDay day) = 0;
  virtual runtime::Future<void> removeSunnahFastingDay(SunnahFastingDay day) = 0;

  // --- menstruation ---
  virtual runtime::Future<bool> getIsMenstruating() = 0;
  virtual runtime::Future<void> setIsMenstruating(bool value) = 0;
  virtual runtime::Future<std::vector<MenstruationPeriodEntry>> getMenstruationPeriods() = 0;
  // Opens a period at that prayer of that day; gives its id.
  virtual runtime::Future<std::string> addMenstruationPeriod(core::DateTime startDate, PrayerName startPrayer) = 0;
  // Closes the open period there; nothing happens when none is open.
  virtual runtime::Future<void> closeLatestOpenMenstruationPeriod(core::DateTime endDate, PrayerName endPrayer) = 0;
  // The stored status is 3.
  virtual runtime::Future<bool> isPrayerExcusedForMenstruation(core::DateTime date, PrayerName prayer) = 0;

  // --- streak badges (levels 1-6) and the feedback prompt ---
  virtual runtime::Future<bool> getBadgeStatus(int64_t badge) = 0;
  virtual runtime::Future<void> setBadgeStatus(int64_t badge, bool unlocked) = 0;
  virtual runtime::Future<bool> getBadgeModalShown(int64_t badge) = 0;
  virtual runtime::Future<void> setBadgeModalShown(int64_t badge, bool shown) = 0;
  virtual runtime::Future<int64_t> getFeedbackPrayerDayStreak() = 0;
  virtual runtime::Future<void> setFeedbackPrayerDayStreak(int64_t value) = 0;
  virtual runtime::Future<bool> getFeedbackModalShown() = 0;
  virtual runtime::Future<void> setFeedbackModalShown(bool shown) = 0;
};

// The listeners of completed status writes: one list per thread (a worker with a loop of its
// own starts with an empty one), which only grows. Loop-bound.
class PrayerStatusWriteHooks {
 public:
  using Listener = std::function<void(const core::DateTime& date, PrayerName prayerName, int64_t status)>;

  // Adds the method bound to `object` unless that same binding is already in the list.
  template <class T>
  static void addListener(T* object, void (T::*method)(const core::DateTime&, PrayerName, int64_t)) {
    add(identityOf(object, method), [object, method](const core::DateTime& d, PrayerName p, int64_t s) {
      (object->*method)(d, p, s);
    });
  }
  // Adds the function unless it is already in the list.
  static void addListener(void (*function)(const core::DateTime&, PrayerName, int64_t));

  // Calls the listeners in the order they were added, on a copy of the list taken now. A
  // listener that throws is logged ("Prayer status write listener failed: <error>", warning,
  // "[TRACKER]") and the rest still run.
  static void notify(const core::DateTime& date, PrayerName prayer, int64_t status);

  static size_t listenerCount();
  // Tests: an empty list for this thread.
  static void resetForTesting();

 private:
  template <class T, class M>
  static std::string identityOf(T* object, M method) {
    std::string id(reinterpret_cast<const char*>(&object), sizeof object);
    id.append(reinterpret_cast<const char*>(&method), sizeof method);
    return id;
  }
  static void add(std::string identity, Listener listener);
};

}  // namespace tessarin
