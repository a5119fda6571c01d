#pragma once
// FastingTrackerManager: the fasting tracker's model over the tracker repository. It reads and
// writes missed Ramadan fasts with their make-up dates and the Sunnah fasts (Shawwal and the
// white days), keeps three caches for views that must answer while drawing, and answers the day
// pager's date questions. One instance for the app, observed by every fasting view. Loop-bound.
//
// A day-pager page p stands for today + (p − calendarStartIndex) calendar days. Its date keeps
// the current time of day and takes no Hijri offset; its Hijri date is the Umm al-Qura date of
// that day moved by the caller's Hijri offset (DateTimeManager's).
//
// Reads catch every failure, log "Failed to …" and answer an empty list, 0, false or none.
// Writes catch nothing: a store failure reaches the caller and the reload after it does not run.
//
// SunnahFastManager: whether a page is a white day (13th to 15th) or the eve of one.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "platform/intl.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "tessarin/models/fasting_day.h"

namespace tessarin {

class TrackerRepository;

class FastingTrackerManager : public runtime::ChangeNotifier {
 public:
  // The store: `repository`, or TrackerRepositoryProvider::instance() when none. Starts the
  // loads of the missed fasts and the Shawwal fasts without waiting for them.
  explicit FastingTrackerManager(TrackerRepository* repository = nullptr);
  ~FastingTrackerManager() override;

  // --- the caches ---
  const std::vector<FastingDay>& cachedFastingDays() const { return cachedFastingDays_; }
  const std::vector<SunnahFastingDay>& cachedShawwalDays() const { return cachedShawwalDays_; }
  // The white-day fasts of each Hijri month asked for so far, by month key ("1447-9").
  const std::map<std::string, std::vector<SunnahFastingDay>>& cachedWhiteDays() const { return cachedWhiteDays_; }

  // --- reads (fresh from the store on every call) ---
  runtime::Future<std::vector<FastingDay>> fastingDays();
  // The missed fasts not made up; 0 when the store fails.
  runtime::Future<int64_t> missedFastingDays();
  // The same, none when the store fails (same log), so a failure never reads as "caught up".
  runtime::Future<std::optional<int64_t>> missedFastingDaysOrNone();
  runtime::Future<std::vector<SunnahFastingDay>> shawwalFastingDays();
  // The Shawwal fasts recorded in that Hijri year, in store order.
  runtime::Future<std::vector<SunnahFastingDay>> shawwalFastsOfYear(int64_t hijriYear);
  runtime::Future<std::vector<SunnahFastingDay>> getWhiteFastingDays(int64_t hijriYear, int64_t hijriMonth);
  // Reads the month into cachedWhiteDays when `force` or not yet cached, then notifies; a failure
  // leaves the entry as it was.
  runtime::Future<void> ensureWhiteFastingDaysLoaded(int64_t hijriYear, int64_t hijriMonth, bool force = false);
  // The cached list of that month; empty when the month is not cached.
  const std::vector<SunnahFastingDay>& whiteFastingDaysCached(int64_t hijriYear, int64_t hijriMonth) const;

  // --- pages ---
  static core::DateTime pageDate(int64_t page);
  static platform::HijriDate getHijriDateForPage(int64_t page, int64_t hijriOffset);
  static std::string getHijriDayForPage(int64_t page, int64_t hijriOffset);
  static bool isHijriMonthRamadan(int64_t page, int64_t hijriOffset);
  // True on a Shawwal page (the Sunnah section shows its Shawwal option then, despite the name).
  static bool hideShawwal(int64_t page, int64_t hijriOffset);
  static bool isWhiteDay(int64_t page, int64_t hijriOffset);
  static std::string whiteDaysKey(int64_t hijriYear, int64_t hijriMonth);

  // A fast with all three Hijri fields belongs to the page whose Hijri date they give; one
  // without them to the page of its Gregorian date.
  static bool isFastMissedOnCurrentHijriDay(const std::vector<FastingDay>& fasts, int64_t page, int64_t hijriOffset);
  static std::optional<FastingDay> getTodaysMissedFastByHijri(const std::vector<FastingDay>& fasts, int64_t page,
                                                              int64_t hijriOffset);
  // Made up on the page's date (year, month and day; no Hijri offset).
  static bool isFastMadeUpOnDay(const std::vector<FastingDay>& fasts, int64_t page);
  runtime::Future<std::optional<FastingDay>> getFastingDayMadeUp(std::vector<FastingDay> fasts, int64_t page);
  // A record of `a`, or else of `b`, whose day, month and year texts are the page's Hijri date
  // written in decimal ("05" is not day 5).
  static bool checkIfSunnahFastToday(const std::vector<SunnahFastingDay>& a, const std::vector<SunnahFastingDay>& b,
                                     int64_t page, int64_t hijriOffset);
  static bool checkIfFastToday(const std::vector<SunnahFastingDay>& days, int64_t page, int64_t hijriOffset);
  // A Shawwal or white-day fast is stored for the page's Hijri day (both lists read fresh).
  runtime::Future<bool> isSunnahFastSelectedForDay(int64_t page, int64_t hijriOffset);

  // --- writes (each reloads what it changed, which notifies) ---
  runtime::Future<void> addMissedFastingDay(FastingDay fast);
  runtime::Future<void> removeFastingDay(FastingDay fast);
  // Stores the fast made up on `madeUpOn` (the page's date); the reloaded cache carries it.
  runtime::Future<void> addMadeUpFastingDayTracker(FastingDay fast, core::DateTime madeUpOn);
  // Stores the fast open again.
  runtime::Future<void> removeMadeUpFastingDayTracker(FastingDay fast);
  runtime::Future<void> addSunnahFastingDay(SunnahFastingDay day);
  runtime::Future<void> removeSunnahFastingDay(SunnahFastingDay day);

 protected:
  std::string debugName() const override { return "FastingTrackerManager"; }

 private:
  TrackerRepository& repo() const;
  runtime::Future<void> loadFastingDays();
  runtime::Future<void> loadShawwalDays();
  runtime::Future<void> refreshSunnahCaches();
  runtime::Future<void> updateFastingDay(FastingDay changed);

  TrackerRepository* repository_;
  std::vector<FastingDay> cachedFastingDays_;
  std::vector<SunnahFastingDay> cachedShawwalDays_;
  std::map<std::string, std::vector<SunnahFastingDay>> cachedWhiteDays_;
  std::vector<std::string> whiteDayKeys_;  // cachedWhiteDays_'s keys in the order they came
};

class SunnahFastManager {
 public:
  static SunnahFastManager& instance();
  // The page's Hijri day is 13, 14 or 15.
  bool isWhiteDay(int64_t page, int64_t hijriOffset) const;
  // The page's Hijri day is 12.
  bool isWhiteDayTomorrow(int64_t page, int64_t hijriOffset) const;
};

}  // namespace tessarin
