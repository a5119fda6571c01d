#pragma once
// The extensions' prayer schedule, built from the widget-data record: for any moment, the
// day's times (official first, when the record grants a timetable that covers the place, else
// calculated with the extension's rules: the method-number table, the user's angles and
// minutes, the Turkish summer rule, the Umm al-Qura Ramadan Isha and rounding), the nine times
// the widgets show and the slot the moment falls in. Its fields never change; each day is
// computed once (a timeline reads every day it shows a dozen times over) and kept under a lock,
// so any thread may use it. Nothing throws: a day that cannot be given is absent.
//
// Days are the calendar days of the device's zone (core::TimeZone::device()).

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "ios/Shared/host_data.h"
#include "ios/Shared/official_timetable.h"
#include "ios/Shared/prayer.h"
#include "mirvex/src/ext/calculation_parameters.h"
#include "mirvex/src/ext/prayer_times.h"

namespace ios {

using NineTimes = std::array<std::optional<core::DateTime>, 9>;  // in the order of `index`
using SixTimes = std::array<std::optional<core::DateTime>, 6>;   // Fajr ... Isha

class PrayerTimeManager {
 public:
  PrayerTimeManager(mirvex::ext::Madhab madhab, double latitude, double longitude, int64_t paramNum,
                    int64_t highLatitudeRule, bool autoAngleSet, double fajrAngle, double ishaAngle,
                    bool autoAdjustmentSet, int64_t fajrAdjustment, int64_t sunriseAdjustment,
                    int64_t dhuhrAdjustment, int64_t asrAdjustment, int64_t maghribAdjustment,
                    int64_t ishaAdjustment, std::optional<OfficialTimetable> officialTimetable);

  mirvex::ext::Madhab madhab() const { return madhab_; }
  double latitude() const { return latitude_; }
  double longitude() const { return longitude_; }
  int64_t paramNum() const { return paramNum_; }
  int64_t highLatitudeRule() const { return highLatitudeRule_; }
  bool autoAngleSet() const { return autoAngleSet_; }
  double fajrAngle() const { return fajrAngle_; }
  double ishaAngle() const { return ishaAngle_; }
  bool autoAdjustmentSet() const { return autoAdjustmentSet_; }
  const std::optional<OfficialTimetable>& officialTimetable() const { return officialTimetable_; }

  // The day's parameters before the date rules: the preset of the method number with the
  // user's angles, madhab, rule and minutes.
  mirvex::ext::CalculationParameters makeCalculationParameters() const;

  // The six times of the moment's day, official or calculated.
  std::optional<mirvex::ext::PrayerTimes> getPrayerTimes(const core::DateTime& at) const;
  std::optional<mirvex::ext::PrayerTimes> getPrayers(const core::DateTime& at) const {
    return getPrayerTimes(at);
  }
  // Fajr ... Isha, Duha, the middle and the last third of the night; all absent when the
  // day, the day before or the day after has no times.
  NineTimes getAllPrayerTimes(const core::DateTime& at) const;
  // The slot the moment falls in; Dhuhr when a time is missing.
  Prayer getPrayer(const core::DateTime& at) const;
  // The nine times of the next calendar day when the moment is already in its prayers (its Fajr
  // begun before midnight, mirvex/src/rules/fajr_before_midnight.h); none otherwise.
  std::optional<NineTimes> nextDayBegun(const core::DateTime& at) const;
  // The nine times of the calendar day before when the moment is still in its prayers (its Isha
  // begins after midnight, mirvex/src/rules/isha_after_midnight.h: before today's Fajr, that
  // Isha still ahead); none otherwise.
  std::optional<NineTimes> dayBeforeOngoing(const core::DateTime& at) const;
  // The nine times of the day whose prayers the moment is in: the next calendar day's where
  // `nextDayBegun`, the day before's where `dayBeforeOngoing`, else the moment's own.
  NineTimes prayerDayTimes(const core::DateTime& at) const;
  // When `prayer`, current at `at`, began: the next day's or the day before's time where the
  // moment is in that day's prayers, else that day's, or the day before's when today's is still
  // ahead (before Fajr, Isha is last night's, not this evening's). One rule for every face that
  // shows when the current period began.
  std::optional<core::DateTime> startOfCurrent(Prayer prayer, const core::DateTime& at) const;
  // When `prayer`, next at `at`, begins where the moment is still in the day before's prayers:
  // that day's time where it lies ahead; none otherwise, where each face takes its own hops.
  std::optional<core::DateTime> nextInDayBefore(Prayer prayer, const core::DateTime& at) const;
  // The prayer's time among the nine of the start of the date's day.
  std::optional<core::DateTime> getDateTime(Prayer prayer, const core::DateTime& on) const;

  std::optional<core::DateTime> getPrayerTime(int64_t prayerNum, const core::DateTime& on) const;
  static std::string getPrayerName(int64_t prayerNum);
  static std::string getNextPrayerNameFromInt(int64_t prayerNum);
  // "Fajr": that day's Fajr while the date lies before it, else the next day's; "Sunrise" to
  // "Isha": that time of the given day; anything else, or no times: absent.
  std::optional<core::DateTime> getNextPrayerTime(const std::string& name,
                                                  const std::optional<mirvex::ext::PrayerTimes>& prayers,
                                                  const core::DateTime& currentDate) const;
  std::optional<core::DateTime> getNextPrayerTimeFromInt(int64_t prayerNum,
                                                         const core::DateTime& currentDate) const;
  std::optional<core::DateTime> getTomorrowNextPrayerTimeFromInt(int64_t prayerNum,
                                                                 const core::DateTime& currentDate) const;
  SixTimes getTomorrowsPrayerTimes(const core::DateTime& currentDate) const;
  std::optional<core::DateTime> getTodaySunriseTime(const core::DateTime& currentDate) const;
  std::optional<core::DateTime> getTomorrowSunriseTime(const core::DateTime& currentDate) const;
  // Positions of the six-time list still ahead of the moment's slot.
  std::vector<int> getNumsOfRemainingPrayerTimes(const core::DateTime& currentDate) const;

 private:
  mirvex::ext::Madhab madhab_;
  double latitude_, longitude_;
  int64_t paramNum_, highLatitudeRule_;
  bool autoAngleSet_;
  double fajrAngle_, ishaAngle_;
  bool autoAdjustmentSet_;
  int64_t fajrAdjustment_, sunriseAdjustment_, dhuhrAdjustment_, asrAdjustment_, maghribAdjustment_,
      ishaAdjustment_;
  std::optional<OfficialTimetable> officialTimetable_;
  // The days computed so far, by day and device zone (shared by copies: the fields are theirs too).
  struct ComputedDays;
  std::shared_ptr<ComputedDays> computed_;

  std::optional<mirvex::ext::PrayerTimes> computePrayerTimes(const mirvex::ext::DateComponents& day) const;
};

// How the Turkish summer rule leaves the high-latitude rule: the widgets' schedule sets middle
// of the night; the shield keeps the record's.
enum class SummerRuleLatitudeRule { middleOfTheNight, asGiven };

// A day's times on the extensions' side (the widgets' schedule and the shield): with the
// polar-circle resolution `unresolved` and the hour-angle correction `singlePass`, the official
// row when the record grants a timetable that answers the day, else the calculation with the
// calculated day's rules (mirvex/src/rules/calculated_day.h). Nothing when the day has no times.
std::optional<mirvex::ext::PrayerTimes> extensionDayTimes(mirvex::ext::CalculationParameters parameters,
                                                          const std::optional<OfficialTimetable>& officialTimetable,
                                                          int64_t paramNum, const mirvex::ext::Coordinates& coordinates,
                                                          const mirvex::ext::DateComponents& day,
                                                          SummerRuleLatitudeRule latitudeRule);

// What the prayer day across midnight could not answer (another day not to be had): a log line.
void logUnansweredDay(const std::exception& error);

// The schedule of the record: its settings, with the stored device location in place of the
// record's coordinates when the suite holds "LocationStored" true and both values non-zero.
PrayerTimeManager makePrayerTimeManager(const HostData& hostData);

// The preset of a method number of the record: 0, 13, 15 and 20 the Muslim World League, 1-10
// their methods, 23 Turkey's with Isha at 16 degrees, any other `other`.
mirvex::ext::CalculationParameters methodPreset(int64_t paramNum);
// Whether the user finished onboarding: the suite's "onboardingComplete" is exactly "true",
// or holds nothing, or the suite cannot be opened.
bool isOnboardingComplete();

// --- calendar days of the device's zone ---
mirvex::ext::DateComponents calendarDay(const core::DateTime& at);
core::DateTime startOfDay(const core::DateTime& at);
// The same wall clock `days` calendar days away.
core::DateTime addingDays(const core::DateTime& at, int64_t days);
core::DateTime dateTimeOf(mirvex::ext::Instant instant);

}  // namespace ios
