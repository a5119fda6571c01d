#pragma once
// The tracker's first store: every TrackerRepository operation on keys of the app's preference
// store (SharedPrefs). Keys and formats, exact:
//
//   "habit,<y>,<m>,<d>,<Prayer>"            integer status (unpadded numbers, "Fajr" ... "Isha")
//   "missed_fasting_days"                   list of FastingDay JSON texts
//   "shawwal_fasting_days"                  list of SunnahFastingDay JSON texts
//   "<hijriYear><hijriMonth>-white_fasting_days"  list of SunnahFastingDay JSON texts
//   "menstruationDates"                     habit keys joined by "|", paired start/end
//   "isMenstruating", "badge_<n>", "badge_modal_shown_<n>", "feedbackModalShown"  booleans
//   "feedbackPrayerDayStreak"               integer
//
// The prayer source is not stored. A list element that cannot be decoded is skipped by reads,
// never matches, and survives every write. A stored value of the wrong type reads as absent (the
// store's typed reads, platform/shared_preferences.h). Before SharedPrefs is initialised every operation fails with
// "SharedPrefs not initialized"; a preference write that does not reach the disk fails too.
//
// Each read-change-write of a list or of "menstruationDates" reads and changes the store's
// memory in one step of the loop (the disk write follows), so overlapping changes of one key
// never lose each other. Loop-bound; holds no state.

#include <optional>
#include <string>
#include <string_view>

#include "tessarin/repositories/tracker_repository.h"

namespace tessarin {

class SharedPrefsTrackerRepository : public TrackerRepository {
 public:
  static constexpr const char* kMissedFastingDaysKey = "missed_fasting_days";
  static constexpr const char* kShawwalFastingDaysKey = "shawwal_fasting_days";
  static constexpr const char* kMenstruationDatesKey = "menstruationDates";
  static constexpr const char* kIsMenstruatingKey = "isMenstruating";
  static constexpr const char* kFeedbackPrayerDayStreakKey = "feedbackPrayerDayStreak";
  static constexpr const char* kFeedbackModalShownKey = "feedbackModalShown";

  static std::string buildPrayerHabitKey(int64_t year, int64_t month, int64_t day, std::string_view prayerKeyString);
  // "14469-white_fasting_days" for month 9 of 1446.
  static std::string buildWhiteDaysKey(int64_t hijriYear, int64_t hijriMonth);
  static std::string badgeKey(int64_t badge);            // "badge_<n>"
  static std::string badgeModalShownKey(int64_t badge);  // "badge_modal_shown_<n>"

  // One "menstruationDates" entry: exactly five comma-separated parts (the first is not
  // examined), parts 2-4 integers, part 5 a prayer name in any letter case. Gives the day key
  // and the prayer number, or nothing.
  struct MenstruationEntry {
    int64_t dayKey = 0;
    int64_t prayer = 0;
    bool operator==(const MenstruationEntry&) const = default;
  };
  static std::optional<MenstruationEntry> parseMenstruationEntry(std::string_view entry);
  // "habit,<y>,<m>,<d>,<Prayer>" of a day key; a prayer number outside 0-4 is written "Fajr".
  static std::string buildMenstruationEntry(int64_t dayKey, int64_t prayer);

  // The raw "menstruationDates" text ("" when absent), and its setter.
  runtime::Future<std::string> getMenstruationDatesString();
  runtime::Future<void> setMenstruationDatesString(std::string text);

  // The preference store's change stamp; none before it is initialised.
  std::optional<uint64_t> readStamp() const override;
  runtime::Future<int64_t> getPrayerStatus(core::DateTime date, PrayerName prayer) override;
  runtime::Future<void> setPrayerStatus(core::DateTime date, PrayerName prayer, int64_t status,
                                        PrayerSource source = PrayerSource::ui) override;
  runtime::Future<void> setPrayerExcusedForMenstruation(core::DateTime date, PrayerName prayer) override;
  runtime::Future<std::vector<PrayerIdentifier>> markPrayersExcusedForMenstruationIfUnmarked(
      std::vector<PrayerIdentifier> slots) override;
  runtime::Future<DayPrayerStatuses> getPrayerStatusesForDateRange(core::DateTime start, core::DateTime end) override;
  runtime::Future<DayPrayerStatuses> getPrayerStatusesWithMenstruationInfo(core::DateTime start, core::DateTime end,
                                                                           std::vector<PrayerName> prayers) override;
  runtime::Future<std::set<core::DateTime>> getCompletedDaysForRange(core::DateTime start, core::DateTime end,
                                                                    ExcusedPrayersByDay excused,
                                                                    std::vector<PrayerName> requiredPrayers) override;

  runtime::Future<std::vector<FastingDay>> getMissedFastingDays() override;
  runtime::Future<int64_t> getMissedFastingDaysCounter() override;
  runtime::Future<std::string> addMissedFastingDay(FastingDay fast) override;
  runtime::Future<void> updateMissedFastingDay(FastingDay fast) override;
  runtime::Future<void> removeMissedFastingDay(core::DateTime date) override;

  runtime::Future<std::vector<SunnahFastingDay>> getShawwalFastingDays() override;
  runtime::Future<std::vector<SunnahFastingDay>> getWhiteFastingDays(int64_t hijriMonth, int64_t hijriYear) override;
  runtime::Future<std::string> addSunnahFastingDay(SunnahFastingDay day) override;
  runtime::Future<void> removeSunnahFastingDay(SunnahFastingDay day) override;

  runtime::Future<bool> getIsMenstruating() override;
  runtime::Future<void> setIsMenstruating(bool value) override;
  runtime::Future<std::vector<MenstruationPeriodEntry>> getMenstruationPeriods() override;
  runtime::Future<std::string> addMenstruationPeriod(core::DateTime startDate, PrayerName startPrayer) override;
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
};

}  // namespace tessarin
