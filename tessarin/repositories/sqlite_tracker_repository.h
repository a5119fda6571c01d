#pragma once
// The tracker's SQL store: every TrackerRepository operation on the tracker database, with no
// cache. Dates become day keys, prayers their numbers 0-4, sources their numbers; flags and
// counters live in tracker_stats ("isMenstruating", "badge_<n>", "badge_modal_shown_<n>",
// "feedback_prayer_day_streak", "feedback_modal_shown").
//
// Without a database given, each operation takes TrackerDatabase::instance() when it runs, so a
// discarded and reopened database is picked up. Database failures are not caught here: they
// fail the operation's future (the dual-write coordinator decides). Every range read is one
// query, composed in memory. Loop-bound.

#include <memory>

#include "tessarin/database/tracker_database.h"
#include "tessarin/repositories/tracker_repository.h"

namespace tessarin {

class SqliteTrackerRepository : public TrackerRepository {
 public:
  static constexpr const char* kIsMenstruatingKey = "isMenstruating";
  static constexpr const char* kFeedbackPrayerDayStreakKey = "feedback_prayer_day_streak";
  static constexpr const char* kFeedbackModalShownKey = "feedback_modal_shown";

  // `background`: its statements are background jobs of the loop (the dual-write coordinator's
  // shadow reads, whose answers nothing on screen waits for; TrackerDatabase::background).
  explicit SqliteTrackerRepository(std::shared_ptr<TrackerDatabase> database = nullptr, bool background = false);

  // The Gregorian day key of an Umm al-Qura date, or nothing (a part below 1, or a date the
  // calendar does not hold).
  static std::optional<int64_t> hijriToGregorianDayKey(int64_t year, int64_t month, int64_t day);
  // A missed-fast row as the tracker's fasting day.
  static FastingDay toFastingDay(const RamadanMissedFastEntry& row);

  runtime::Future<int64_t> getPrayerStatus(core::DateTime date, PrayerName prayer) override;
  runtime::Future<void> setPrayerStatus(core::DateTime date, PrayerName prayer, int64_t status,
                                        PrayerSource source = PrayerSource::ui) override;
  runtime::Future<void> setPrayerExcusedForMenstruation(core::DateTime date, PrayerName prayer) override;
  runtime::Future<std::vector<PrayerIdentifier>> markPrayersExcusedForMenstruationIfUnmarked(
      std::vector<PrayerIdentifier> slots) override;
  runtime::Future<DayPrayerStatuses> getPrayerStatusesForDateRange(core::DateTime start, core::DateTime end) override;
  runtime::Future<ExcusedPrayersByDay> getExcusedPrayers(core::DateTime start, core::DateTime end) override;
  runtime::Future<DayPrayerStatuses> getPrayerStatusesWithMenstruationInfo(core::DateTime start, core::DateTime end,
                                                                           std::vector<PrayerName> prayers) override;
  runtime::Future<std::set<core::DateTime>> getCompletedDaysForRange(core::DateTime start, core::DateTime end,
                                                                    ExcusedPrayersByDay excused,
                                                                    std::vector<PrayerName> requiredPrayers) override;

  runtime::Future<std::vector<FastingDay>> getMissedFastingDays() override;
  runtime::Future<int64_t> getMissedFastingDaysCounter() override;
  runtime::Future<std::string> addMissedFastingDay(FastingDay fast) override;
  // By the fast's id, else by the row of its date; a date without a row is logged and nothing
  // is written. Only the made-up day key (and the update time) changes.
  runtime::Future<void> updateMissedFastingDay(FastingDay fast) override;
  runtime::Future<void> removeMissedFastingDay(core::DateTime date) override;

  runtime::Future<std::vector<SunnahFastingDay>> getShawwalFastingDays() override;
  runtime::Future<std::vector<SunnahFastingDay>> getWhiteFastingDays(int64_t hijriMonth, int64_t hijriYear) override;
  // Fails with "Invalid Hijri date: <y>/<m>/<d>" when the date has no Gregorian day.
  runtime::Future<std::string> addSunnahFastingDay(SunnahFastingDay day) override;
  // By id, else the first row of that kind and Hijri day; fails with "Sunnah fast not found".
  runtime::Future<void> removeSunnahFastingDay(SunnahFastingDay day) override;

  runtime::Future<bool> getIsMenstruating() override;
  runtime::Future<void> setIsMenstruating(bool value) override;
  runtime::Future<std::vector<MenstruationPeriodEntry>> getMenstruationPeriods() override;
  runtime::Future<std::string> addMenstruationPeriod(core::DateTime startDate, PrayerName startPrayer) override;
  // Closes the open period with the latest start.
  runtime::Future<void> closeLatestOpenMenstruationPeriod(core::DateTime endDate, PrayerName endPrayer) override;
  runtime::Future<bool> isPrayerExcusedForMenstruation(core::DateTime date, PrayerName prayer) override;

  runtime::Future<bool> getBadgeStatus(int64_t badge) override;
  runtime::Future<void> setBadgeStatus(int64_t badge, bool unlocked) override;
  runtime::Future<bool> getBadgeModalShown(int64_t badge) override;
  runtime::Future<void> setBadgeModalShown(int64_t badge, bool shown) override;
  runtime::Future<int64_t> getFeedbackPrayerDayStreak() override;
  runtime::Future<void> setFeedbackPrayerDayStreak(int64_t value) override;
  runtime::Future<bool> getFeedbackModalShown() override;
  runtime::Future<void> setFeedbackModalShown(bool shown) override;

 private:
  std::shared_ptr<TrackerDatabaseAccess> db() const {
    auto database = database_ ? database_ : TrackerDatabase::instance();
    if (background_) return database->background();
    return database;
  }
  std::shared_ptr<TrackerDatabase> database_;
  bool background_ = false;
};

}  // namespace tessarin
