#pragma once
// TrackerManager: the tracker's figures above the repository (TrackerRepositoryProvider's
// coordinator unless one is given): the current and the longest prayer streak, the 30-day and
// one-day completion, whether anything was tracked in 90 days, the six streak badges, the
// widget's 14 days of statuses ("trackerData"), status writes by habit key, a debug reset.
//
// Counting: a streak day has every prayer on time (1) or excused; the percentages count 1 and
// 3; "tracked" counts 1, 2 and 3. Today never breaks a streak, nor does yesterday before
// today's Fajr. The read-side figures log failures ("❌ [ERROR]") and give their neutral
// value; badge and write operations let failures through. Cheap; loop-bound.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "runtime/future.h"
#include "tessarin/models/prayer_tracking.h"
#include "tessarin/repositories/tracker_repository.h"

namespace tessarin {

class PrayerTimeManager;

// What the figures need of the app-wide prayer-time manager.
struct TrackerContext {
  std::function<std::optional<core::DateTime>()> todayFajr;  // none: "before Fajr" is false
  std::function<runtime::Future<void>()> refreshWidget;      // none: nothing to refresh

  static TrackerContext of(PrayerTimeManager& manager);
};

class TrackerManager {
 public:
  explicit TrackerManager(TrackerRepository* repository = nullptr);

  // Whole days from 1 January 2021 (local) to the first use in this process, then kept.
  static int64_t maxDaysToCheck();
  static int64_t getStreakThreshold(int64_t badge);  // 1, 5, 14, 30, 100, 180; else 0

  runtime::Future<int64_t> calculateCurrentPrayerStreak(core::DateTime date, TrackerContext context = {});
  runtime::Future<int64_t> calculateAllTimeLongestPrayerStreak(core::DateTime date,
                                                               TrackerContext context = {});
  // [percentage, days counted] over at most the last 30 days, up to the first blank day.
  runtime::Future<std::vector<int64_t>> getAllTimeMetricPercentage(core::DateTime date);
  runtime::Future<double> getDayMetricPercentage(core::DateTime date);
  runtime::Future<bool> hasTrackedLastNinetyDays();

  // The highest badge unlocked afterwards (0: none); unlocks what the longest streak reaches.
  runtime::Future<int64_t> checkAndUpdateBadgeStatus(
      core::DateTime date, TrackerContext context,
      std::function<int64_t(int64_t)> threshold = getStreakThreshold,
      std::optional<int64_t> longestStreak = std::nullopt);
  runtime::Future<void> saveBadgeUnlockStatus(int64_t badge);
  runtime::Future<bool> getBadgeUnlockStatus(int64_t badge);

  // An excused prayer reads 1; an index outside 0-4 reads Fajr.
  runtime::Future<int64_t> getPrayerValue(int64_t index, core::DateTime date);
  // The "trackerData" JSON text: 70 habit keys (the day and 13 before, newest first) to
  // {"status", "isMenstruated"}; "{}" on failure.
  runtime::Future<std::string> getPrayerValuesForWidget(core::DateTime date);

  // "habit,<y>,<m>,<d>,<Prayer>" (other keys ignored); a part that is no number fails.
  runtime::Future<void> updatePrayerTrackerStatusForKey(TrackerContext context, std::string key,
                                                        int64_t status);
  runtime::Future<void> updatePrayerTrackerStatus(TrackerContext context, core::DateTime date,
                                                  std::string prayerName, int64_t status);
  // Status 0 for the five prayers of today and the 90 days before.
  runtime::Future<void> clearPrayerStatusesForLastDays();

  // The prayers with stored status 3 in the range, by day (the menstruation managers' excused
  // set); empty on failure (logged).
  runtime::Future<ExcusedPrayersByDay> excusedPrayers(core::DateTime start, core::DateTime end);

 private:
  TrackerRepository& repo() const;
  runtime::Future<int64_t> prayerStatus(core::DateTime date, PrayerName prayer);
  TrackerRepository* repository_;
};

}  // namespace tessarin
